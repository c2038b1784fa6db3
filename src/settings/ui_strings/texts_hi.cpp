// Hindi interface texts ("hi"): one text per key, in the order of lkey_list.inc.
// Placeholders ("%@", "%d", "%.6f", "%%") match the English text of the same key, in the same order.
#include "settings/ui_strings/ui_texts.h"

namespace qor {

constexpr std::array<std::string_view, kLKeyCount> kUITexts_hi = uiTextsOfEveryKey({
    "इंजन",  // menuEngine
    "भाषा",  // menuLanguage
    "माइक्रोफ़ोन",  // menuMicSelect
    "माइक संवेदनशीलता",  // menuMicSensitivity
    "माइक्रोफ़ोन जाँचें",  // menuMicTest
    "सिस्टम आउटपुट",  // menuSystemOutput
    "प्रतिक्रिया गति",  // menuResponseSpeed
    "ऑटो रिटर्न",  // menuAutoEnter
    "इनपुट तरीका",  // menuInputMode
    "इनपुट ट्रिगर",  // menuInputTrigger
    "कॉल वर्ड सेटिंग्स…",  // menuCallwordSettings
    "उपयोगकर्ता शब्दकोश…",  // menuUserDictionary
    "शब्दावली…",  // menuVocab
    "लॉग इन पर खोलें",  // menuLaunchAtLogin
    "हाल के वाक्यांश",  // menuRecentPhrases
    "अपडेट जाँचें…",  // menuCheckUpdates
    "बंद करें",  // menuQuit
    "(कोई नहीं)",  // menuNone
    "लैब्स",  // menuLabs
    "प्रायोगिक सुविधाएँ — बिना सूचना के बदल सकती हैं",  // menuLabsNotice
    "रीयल-टाइम गति",  // menuSpeedPreset
    "स्थिर (डिफ़ॉल्ट)",  // rtSpeedStable
    "तेज़",  // rtSpeedFast
    "सबसे तेज़ (ज़्यादा गर्मी/बैटरी)",  // rtSpeedMax
    "⬆️ नया संस्करण %@ — अभी अपडेट करें",  // updateAvailableFmt
    "पुश-टू-टॉक कुंजी: %@…",  // menuButtonKeyFmt
    "कमांड शब्द: %@",  // menuWakeWordFmt
    "एक साथ सब (डिफ़ॉल्ट)",  // inputBatch
    "रीयल-टाइम (बीटा)",  // inputRealtimeBeta
    "हमेशा चालू",  // triggerAlways
    "पुश-टू-टॉक",  // triggerButton
    "कॉल वर्ड",  // triggerCallword
    "तेज़ (1 सेकंड) — फुर्तीला",  // speedFast
    "मध्यम (2 सेकंड)",  // speedMedium
    "धीमा (3 सेकंड) — आराम से बोलने के लिए",  // speedSlow
    "बंद",  // enterOff
    "तुरंत",  // enterImmediate
    "%@ सेकंड",  // secondsFmt
    "“%@” में ऑटो एंटर",  // enterAppFmt
    "कस्टम…",  // enterCustom
    "कस्टम… (%@)",  // enterCustomFmt
    "कस्टम ऑटो रिटर्न देरी",  // enterCustomTitle
    "0.0 से 10.0 सेकंड के बीच देरी दर्ज करें (दशमलव चलेंगे, जैसे 1.5)।",  // enterCustomBody
    "0.0 से 10.0 सेकंड के बीच कोई संख्या दर्ज करें।",  // errEnterRange
    "मॉडल लोड हो रहा है…",  // statusLoading
    "निष्क्रिय",  // statusIdle
    "सुन रहा है…",  // statusListening
    "प्रोसेस हो रहा है…",  // statusProcessing
    "⏳ मॉडल लोड हो रहा है %d%%…",  // statusLoadingPctFmt
    "इनपुट सत्र सक्रिय (कॉल वर्ड)",  // statusSessionActive
    "🎧 माइक बदला जा रहा है…",  // statusDeviceSwitching
    "⏳ पीछे छूटा काम पूरा हो रहा है…",  // statusCatchingUp
    "⚠️ माइक की अनुमति चाहिए",  // warnMicPermission
    "⚠️ एक्सेसिबिलिटी की अनुमति चाहिए (सेटिंग्स खोलने के लिए क्लिक करें)",  // warnAccessibility
    "⚠️ माइक चुप है — इनपुट डिवाइस जाँचें",  // warnSilence
    "⚠️ माइक कनेक्शन विफल",  // warnAudioFailure
    "⚠️ पिन किया गया माइक चुप है → %@ का उपयोग हो रहा है",  // warnPinnedFallbackFmt
    "चलिए अनुमतियाँ सेट करें",  // permTitle
    "देखें कि आपकी निजता कैसे सुरक्षित रहती है",  // permPrivacyLink
    "माइक्रोफ़ोन",  // permMicTitle
    "आपकी आवाज़ सुनने और उसे टेक्स्ट में बदलने के लिए ज़रूरी।",  // permMicDesc
    "एक्सेसिबिलिटी",  // permAxTitle
    "लिखित टेक्स्ट को किसी भी ऐप में टाइप करने के लिए ज़रूरी।",  // permAxDesc
    "अनुमति दी गई",  // permAllowed
    "अनुमति दें",  // permAllow
    "जारी रखें",  // permContinue
    "अनुमतियाँ…",  // permMenuItem
    "यह भाषा Whisper इंजन के साथ ज़्यादा सटीक है",  // engineHintTitle
    "इस भाषा के लिए Whisper इंजन आमतौर पर Qwen3 से ज़्यादा सटीकता से बोली पहचानता है। आप कभी भी वापस बदल सकते हैं।",  // engineHintBody
    "Whisper पर जाएँ",  // engineHintSwitch
    "Qwen3 रखें",  // engineHintKeep
    "ऑटो",  // sensAuto
    "कम (1x) — पास से",  // sensLow
    "मध्यम (3x)",  // sensMedium
    "ज़्यादा (5x)",  // sensHigh
    "बहुत ज़्यादा (10x) — दूर से",  // sensVeryHigh
    "ठीक है",  // btnOK
    "रद्द करें",  // btnCancel
    "सहेजें",  // btnSave
    "लागू करें",  // btnApply
    "उपयोग करें",  // btnUse
    "बंद करें",  // btnClose
    "सिस्टम डिफ़ॉल्ट",  // micSystemDefault
    "🔄 रीफ़्रेश करें",  // micRefresh
    "माइक्रोफ़ोन जाँच का परिणाम",  // micTestResult
    "RMS स्तर: %.6f\nसुझाई गई संवेदनशीलता: %@",  // micTestResultBodyFmt
    "माइक्रोफ़ोन जाँच विफल",  // micTestFailed
    "कृपया अपना माइक्रोफ़ोन जाँचें।",  // micTestFailedBody
    "कमांड शब्द",  // wakeTitle
    "वॉइस कमांड से पहले यह शब्द बोलें, जैसे “कंप्यूटर, आवाज़ बढ़ाओ”।",  // wakeBody
    "कंप्यूटर",  // wakeDefaultPlaceholder
    "सहेजा नहीं जा सकता",  // wakeCantSave
    "कमांड शब्द में कम से कम 1 अक्षर होना चाहिए।",  // wakeCantSaveBody
    "उपयोगकर्ता शब्दकोश",  // dictTitle
    "डिक्टेशन के बाद लागू होने वाले बदलाव। हर पंक्ति में एक:  गलत -> सही",  // dictBody
    "कॉपी करें",  // menuRecentCopy
    "बदलाव का नियम बनाएँ…",  // menuRecentMakeRule
    "बदलाव का नियम बनाएँ",  // dictRuleTitle
    "गलत वर्तनी और सही वर्तनी दर्ज करें। ऊपर वाले फ़ील्ड में सिर्फ़ वही हिस्सा रखें जो गलत था।",  // dictRuleBody
    "गलत वर्तनी",  // dictRuleFromPlaceholder
    "सही वर्तनी",  // dictRuleToPlaceholder
    "बहुत लंबे नियम शायद ही कभी मेल खाते हैं। सिर्फ़ वही हिस्सा रखें जो गलत था।",  // dictRuleTooLong
    "📖 %@ → %@",  // dictVoiceAddedFmt
    "⚠️ दर्ज करने के लिए बहुत छोटा (2+ अक्षर)",  // dictVoiceTooShort
    "⚠️ दर्ज करने के लिए बहुत लंबा",  // dictVoiceTooLong
    "⚠️ बदलने के लिए कोई पाठ नहीं, दर्ज नहीं किया",  // dictVoiceEmptyTo
    "शब्दावली",  // vocabTitle
    "शब्दावली — पहचान में मदद करने वाले व्यक्तिवाचक नाम और शब्द। हर पंक्ति में एक शब्द या नाम।",  // vocabHint
    "बदलाव — गलत वर्तनी ठीक करें। हर पंक्ति में एक:  गलत -> सही",  // replHint
    "बहुत ज़्यादा शब्द सटीकता घटा सकते हैं। लगभग 30 या उससे कम रखें।",  // vocabTooMany
    "# वे शब्द जिन्हें ऐप अक्सर गलत सुनता है — हर पंक्ति में एक।\n# जो पंक्तियाँ # से शुरू होती हैं, उन्हें छोड़ दिया जाता है। उदाहरण:\n# Velmora\n# Kubernetes\n# डॉ. Nguyen",  // vocabExample
    "# प्रारूप:  गलत -> सही   (हर पंक्ति में एक)\n# डिक्टेशन के बाद अपने आप लागू होता है। उदाहरण:\n# vel mo ra -> Velmora\n# q1 -> Qwen",  // replExample
    "यह इंजन पहचान के लिए शब्दावली संकेतों का उपयोग नहीं करता। बदलाव फिर भी लागू होते हैं।",  // vocabHintUnsupported
    "पुश-टू-टॉक कुंजी",  // pttTitle
    "अपनी पसंद की कुंजी दबाएँ। अकेली मॉडिफ़ायर कुंजी (दायाँ ⌘, दायाँ ⌥, Fn…) या मॉडिफ़ायर+कुंजी (जैसे ⌥Space)।\nअकेली साधारण कुंजी स्वीकार नहीं होती (टाइपिंग से टकराती है)।\n\nवर्तमान: %@",  // pttBodyFmt
    "⌨︎ प्रतीक्षा… कोई कुंजी दबाएँ",  // pttWaiting
    "चुनी गई: %@",  // pttSelectedFmt
    "अकेली साधारण कुंजी की अनुमति नहीं है — इसे किसी मॉडिफ़ायर के साथ दबाएँ",  // pttPlainKeyBlocked
    "सिस्टम के लिए आरक्षित संयोजन — कोई दूसरी कुंजी दबाएँ",  // pttReservedBlocked
    "डिफ़ॉल्ट (दायाँ ⌘)",  // pttDefaultRightCmd
    "कॉल वर्ड सेटिंग्स",  // callTitle
    "टाइपिंग शुरू करने के लिए शुरुआत का शब्द और खत्म करने के लिए रुकने का शब्द बोलें। चुप्पी की समय-सीमा के बाद भी टाइपिंग रुक जाती है।",  // callBody
    "शुरुआत का कॉल वर्ड",  // callStartLabel
    "चुप्पी के बाद रोकें (सेकंड)",  // callStopTimeoutLabel
    "क्लाउड (मेरी API कुंजी)",  // cloudTitle
    "इसे चालू करने पर आपका ऑडियो चुने गए प्रदाता को भेजा जाता है (जैसे OpenAI, Groq)। API का खर्च आपका होगा।\n\nआपकी API कुंजी सिर्फ़ इस Mac के कीचेन में रखी जाती है और कभी Velmora को नहीं भेजी जाती (कोई सर्वर नहीं है)। ऑडियो सीधे आपके चुने प्रदाता के पास जाता है।",  // cloudConsentBody
    "API कुंजी",  // cloudKeyLabel
    "सहेजी गई कुंजी बनी रहेगी — बदलने के लिए नई कुंजी टाइप करें (sk-...)",  // cloudKeyKeep
    "sk-...",  // cloudKeyPlaceholder
    "सर्वर URL (OpenAI-संगत — https ज़रूरी, http सिर्फ़ लोकल सर्वर के लिए)",  // cloudURLLabel
    "मॉडल",  // cloudModelLabel
    "कुंजी हटाएँ · बंद करें",  // cloudDeleteDisable
    "सर्वर URL जाँचें",  // cloudURLInvalidTitle
    "URL मान्य नहीं है।",  // cloudURLInvalidBody
    "कुंजी सहेजना विफल",  // cloudKeySaveFailTitle
    "कीचेन में सहेजा नहीं जा सका। कृपया फिर से कोशिश करें।",  // cloudKeySaveFailBody
    "कुंजी में नियंत्रण वर्ण (जैसे लाइन ब्रेक या टैब) हैं। केवल कुंजी ही चिपकाएँ।",  // cloudKeyControlCharsBody
    "API कुंजी दर्ज करें",  // cloudKeyNeededTitle
    "क्लाउड ट्रांसक्रिप्शन के लिए प्रदाता की API कुंजी चाहिए।",  // cloudKeyNeededBody
    "URL का प्रारूप अमान्य है",  // errURLMalformed
    "सर्वर URL में सिर्फ़ पता दर्ज करें। कुंजी API कुंजी फ़ील्ड में डालें।",  // errURLQueryUserinfo
    "सुरक्षा के लिए सिर्फ़ https की अनुमति है (लोकल सर्वर को छोड़कर)",  // errHTTPSOnly
    "कोई API कुंजी सेट नहीं है",  // errNoKey
    "सर्वर URL अमान्य है",  // errServerURLBad
    "कुंजी मान्य नहीं है",  // errUnauthorized
    "क्लाउड ट्रांसक्रिप्शन विफल (HTTP %d)",  // errHTTPFmt
    "क्लाउड का जवाब खाली था",  // errEmptyResponse
    "आवाज़ बढ़ाएँ",  // cmdVolUp
    "आवाज़ घटाएँ",  // cmdVolDown
    "म्यूट करें",  // cmdMute
    "आवाज़ सेट करें",  // cmdVolSet
    "आवाज़ %@",  // cmdVolSetArgFmt
    "चमक बढ़ाएँ",  // cmdBrightUp
    "चमक घटाएँ",  // cmdBrightDown
    "स्क्रीनशॉट",  // cmdScreenshot
    "हिस्से का स्क्रीनशॉट",  // cmdScreenshotRegion
    "Finder खोलें",  // cmdFinderOpen
    "नया फ़ोल्डर",  // cmdNewFolder
    "स्क्रीन लॉक करें",  // cmdLockScreen
    "डार्क मोड बदलें",  // cmdDarkMode
    "Siri खोलें",  // cmdSiri
    "शॉर्टकट चलाएँ",  // cmdShortcutRun
    "शॉर्टकट: %@",  // cmdShortcutRunArgFmt
    "%@ दर्ज किया गया",  // cmdNavRegisterArgFmt
    "%@ पर जाएँ",  // cmdNavGotoArgFmt
    "ऐप खोलें",  // cmdAppLaunch
    "%@ खोलें",  // cmdAppLaunchArgFmt
    "ऐप बंद करें",  // cmdAppQuit
    "%@ बंद करें",  // cmdAppQuitArgFmt
    "ऐप बदलें",  // cmdAppSwitch
    "%@ पर स्विच करें",  // cmdAppSwitchArgFmt
    "वॉइस कमांड",  // notifCommandTitle
    "डिक्टेशन के बाद आपने टाइप किया, इसलिए कमांड नहीं चलाया गया। सुना गया: “%@”",  // commandNotRunFmt
    "सेटिंग्स…",  // settingsMenuItem
    "Velmora सेटिंग्स",  // settingsTitle
    "सामान्य",  // tabGeneral
    "इनपुट",  // tabInput
    "शब्दावली और बदलाव",  // tabVocab
    "क्लाउड",  // tabCloud
    "AI पॉलिश",  // tabPolish
    "अनुमतियाँ",  // tabPermissions
    "बाहर रखे गए ऐप",  // tabExcluded
    "[लैब्स] %@",  // labsTabPrefixFmt
    "इंजन, भाषा, स्टार्टअप और अपडेट।",  // settingsDescGeneral
    "Velmora कैसे सुनता है, टाइप करता है और आपका माइक्रोफ़ोन इस्तेमाल करता है।",  // settingsDescInput
    "Velmora को नाम और शब्द सिखाएँ, और अक्सर गलत होने वाले शब्द ठीक करें।",  // settingsDescVocab
    "आपको सुनने और आपके लिए टाइप करने के लिए Velmora को जो पहुँच चाहिए।",  // settingsDescPermissions
    "अपनी API कुंजी से किसी OpenAI-संगत सर्वर पर ट्रांसक्राइब करें।",  // settingsDescCloud
    "टाइप होने से पहले किसी AI मॉडल से अंतिम टेक्स्ट को सँवारें।",  // settingsDescPolish
    "वे ऐप जिनमें बोला गया टेक्स्ट कभी टाइप नहीं होता।",  // settingsDescExcluded
    "आवाज़ से सहेजी गई विंडो और टैब पर जाएँ।",  // settingsDescNav
    "पहचान",  // settingsGroupRecognition
    "ऐप",  // settingsGroupApp
    "सुनना",  // settingsGroupListening
    "टाइपिंग",  // settingsGroupTyping
    "माइक्रोफ़ोन",  // settingsGroupMic
    "ऐप की भाषा",  // settingsAppLanguage
    "सिस्टम के अनुसार (%@)",  // settingsFollowsSystemFmt
    "कमांड शब्द",  // settingsWakeLabel
    "रुकने का शब्द",  // settingsStopWord
    "कुंजी रिकॉर्ड करें…",  // settingsRecordKey
    "परिचय",  // settingsGroupAbout
    "संस्करण",  // settingsVersion
    "Velmora के बारे में…",  // settingsAboutButton
    "आवाज़ का डेटा लोकल रूप से सहेजें",  // settingsVoiceArchive
    "चुप्पी की समय-सीमा (सेकंड)",  // settingsCallTimeout
    "लाइव पूर्वावलोकन",  // settingsLivePreview
    "स्थिति",  // settingsPreviewPosition
    "टेक्स्ट का आकार",  // settingsPreviewFontSize
    "स्क्रीन के नीचे",  // previewPosScreenBottom
    "स्क्रीन के ऊपर",  // previewPosScreenTop
    "विंडो के नीचे",  // previewPosWindowBottom
    "कर्सर के नीचे",  // previewPosCaret
    "छोटा",  // previewSizeSmall
    "मध्यम",  // previewSizeMedium
    "बड़ा",  // previewSizeLarge
    "बहुत बड़ा",  // previewSizeXLarge
    "यह ऐसा दिखेगा",  // previewSample
    "पूर्वावलोकन",  // settingsGroupPreview
    "टेक्स्ट कंट्रास्ट",  // settingsPreviewContrast
    "काँच की अपारदर्शिता",  // settingsPreviewOpacity
    "आउटलाइन",  // previewContrastOutline
    "पट्टी",  // previewContrastBand
    "कोई नहीं",  // previewContrastPlain
    "पारदर्शी",  // previewOpacityClear
    "हल्की",  // previewOpacityLight
    "मध्यम",  // previewOpacityMedium
    "गहरी",  // previewOpacityStrong
    "डिस्प्ले",  // settingsPreviewScreen
    "पॉइंटर वाली स्क्रीन",  // previewScreenAuto
    "मुख्य डिस्प्ले",  // previewScreenPrimary
    "स्थिति",  // settingsStatus
    "क्लाउड इंजन उपयोग में",  // settingsCloudActive
    "उपयोग में नहीं",  // settingsCloudInactive
    "ऑडियो डिवाइस",  // settingsAudioAdvanced
    "इनपुट डिवाइस",  // settingsInputDevice
    "बैकअप इनपुट (अगर पहला चुप हो)",  // settingsInputFallback
    "पहली पसंद",  // micPrimary
    "दूसरी पसंद (अगर पहली विफल हो)",  // micBackup
    "कोई नहीं (सिस्टम डिफ़ॉल्ट)",  // micBackupNone
    "पहली ↔ दूसरी बदलें",  // micSwap
    "अभी उपयोग में: %@",  // micInUseFmt
    "आउटपुट डिवाइस",  // settingsOutputDevice
    "सिर्फ़ Velmora के साउंड इफ़ेक्ट पर लागू होता है, सिस्टम आउटपुट पर नहीं।",  // settingsOutputDeviceHint
    "बाहर रखे गए ऐप",  // excludedTitle
    "जब इनमें से कोई ऐप सबसे आगे हो, तो डिक्टेशन टाइप नहीं होता — ताकि आपकी बात गलत विंडो में न जाए। वॉइस कमांड फिर भी काम करते हैं।",  // excludedHint
    "ऐप जोड़ें…",  // excludedAdd
    "हटाएँ",  // excludedRemove
    "कोई ऐप नहीं जोड़ा गया",  // excludedEmpty
    "डिक्टेशन रुका हुआ है (बाहर रखा गया ऐप)",  // excludedPaused
    "नेविगेशन",  // tabNav
    "मौजूदा विंडो सहेजने के लिए “इस विंडो को <नाम> के रूप में दर्ज करो” बोलें, फिर आवाज़ से वापस जाने के लिए “<नाम> पर जाओ” बोलें। ऐप विंडो के साथ काम करता है।",  // navHint
    "अभी तक कोई लक्ष्य दर्ज नहीं है",  // navEmpty
    "हटाएँ",  // navRemove
    "ऐप",  // navKindApp
    "विंडो",  // navKindWindow
    "टर्मिनल टैब",  // navKindTab
    "tmux विंडो (वैकल्पिक)",  // navTmuxPlaceholder
    "KakaoTalk चैट नेविगेशन (प्रायोगिक)",  // navKakaoToggle
    "प्रायोगिक: KakaoTalk अपडेट के साथ व्यवहार बदल सकता है।",  // navKakaoInfo
    "%@ — टाइप करने के लिए बोलते रहें",  // cmdKakaoOpenArgFmt
    "संपादित करें…",  // navEditRow
    "जोड़ें",  // navAddButton
    "लक्ष्य संपादित करें",  // navEditTitle
    "लक्ष्य जोड़ें",  // navAddTitle
    "नाम",  // navFieldName
    "प्रकार",  // navFieldKind
    "ऐप",  // navFieldApp
    "विंडो का शीर्षक",  // navFieldParamWindow
    "टैब का शीर्षक",  // navFieldParamTab
    "tmux विंडो",  // navFieldTmux
    "मैन्युअल रूप से दर्ज करें…",  // navManualBundle
    "बंडल ID",  // navManualBundlePlaceholder
    "मौजूदा विंडो से फिर से कैप्चर करें",  // navCapture
    "जिस विंडो पर जाना है उस पर क्लिक करें… %d",  // navCaptureCountdownFmt
    "कैप्चर पूरा हुआ",  // navCaptureDone
    "कैप्चर विफल",  // navCaptureFail
    "“%@” नाम पहले से किसी दूसरे लक्ष्य का है।",  // navNameTakenFmt
    "AI पॉलिश का उपयोग करें",  // polishEnable
    "अंतिम ट्रांसक्रिप्ट आपकी अपनी API कुंजी के साथ सीधे प्रदाता को भेजी जाती है (हमारे ज़रिए नहीं) और टाइप होने से पहले सँवारी जाती है। विफल होने पर मूल टेक्स्ट जैसा का तैसा टाइप होता है। कुंजी सिर्फ़ कीचेन में रखी जाती है।",  // polishConsentBody
    "रीयल-टाइम इनपुट के दौरान बंद (टेक्स्ट पहले ही लाइव टाइप हो चुका है)",  // polishRealtimeNotice
    "व्याकरण",  // polishPresetGrammar
    "फ़ॉर्मैट",  // polishPresetFormat
    "अंग्रेज़ी में अनुवाद करें",  // polishPresetTranslate
    "कस्टम",  // polishPresetCustom
    "कस्टम प्रॉम्प्ट",  // polishCustomLabel
    "जैसे विनम्र व्यावसायिक ईमेल के रूप में फिर से लिखें",  // polishCustomPlaceholder
    "ट्रांसक्रिप्शन की क्लाउड कुंजी का उपयोग हो रहा है",  // polishKeyFallback
    "मॉडल लोड करें",  // loadModels
    "लोड हो रहा है…",  // loadModelsLoading
    "मॉडल लोड नहीं हो सके: %@",  // loadModelsFailFmt
    "कोई मॉडल नहीं मिला",  // loadModelsEmpty
    "%d मॉडल लोड हुए",  // loadModelsDoneFmt
    "HTTP %d",  // loadModelsHTTPFmt
    "नेटवर्क त्रुटि",  // loadModelsNetwork
    "डिक्टेशन के दौरान कोई दूसरा ऐप सामने आ गया: बाकी हिस्सा क्लिपबोर्ड पर है।",  // typingTargetChanged
    "इसे चालू करने पर आपका ऑडियो चुने गए प्रदाता को भेजा जाता है (जैसे OpenAI, Groq)। API का खर्च आपका होगा।\n\nआपकी API कुंजी सिर्फ़ इस कंप्यूटर की कीरिंग (Secret Service) में रखी जाती है और कभी Velmora को नहीं भेजी जाती (कोई सर्वर नहीं है)। ऑडियो सीधे आपके चुने प्रदाता के पास जाता है।",  // cloudConsentBodyLinux
    "अंतिम ट्रांसक्रिप्ट आपकी अपनी API कुंजी के साथ सीधे प्रदाता को भेजी जाती है (हमारे ज़रिए नहीं) और टाइप होने से पहले सँवारी जाती है। विफल होने पर मूल टेक्स्ट जैसा का तैसा टाइप होता है। कुंजी सिर्फ़ कीरिंग (Secret Service) में रखी जाती है।",  // polishConsentBodyLinux
    "कीरिंग में सहेजा नहीं जा सका। कृपया फिर से कोशिश करें।",  // cloudKeySaveFailBodyLinux
    "अपनी पसंद की कुंजी दबाएँ। अकेली मॉडिफ़ायर कुंजी (दायाँ Super, दायाँ Alt, दायाँ Ctrl…) या मॉडिफ़ायर+कुंजी (जैसे Alt+Space)।\nअकेली साधारण कुंजी स्वीकार नहीं होती (टाइपिंग से टकराती है)।\n\nवर्तमान: %@",  // pttBodyLinuxFmt
    "डिफ़ॉल्ट (%@)",  // pttDefaultKeyFmt
    "Super",  // keySuper
    "Alt",  // keyAlt
    "Ctrl",  // keyCtrl
    "Shift",  // keyShift
    "%@ का काम पूरा हुआ। %@",  // agentDoneFmt
    "%@ को आपका ध्यान चाहिए।",  // agentNeedsInputFmt
    "%@ अनुमति माँग रहा है: %@। अनुमति दें?",  // agentPermAskFmt
    "अनुमति दी गई।",  // agentPermAllowed
    "अस्वीकार किया गया।",  // agentPermDenied
    "कोई स्पष्ट जवाब नहीं मिला। कृपया टर्मिनल देखें।",  // agentPermNoAnswer
    "Codex का काम पूरा हुआ। %@",  // codexDoneFmt
    "Codex को भेजा गया।",  // codexSent
    "Codex इंस्टॉल नहीं है। पहले Codex CLI इंस्टॉल करें।",  // codexNotFound
    "Codex का काम विफल रहा।",  // codexFailed
    "Codex को क्या करना चाहिए?",  // codexEmptyTask
    "आपके बोले गए जवाब की प्रतीक्षा",  // agentWaitingTooltip
    "एजेंट",  // tabAgent
    "कोडिंग एजेंट का काम पूरा होने पर सुनें, और उन्हें आवाज़ से जवाब दें।",  // settingsDescAgent
    "एजेंट रिमोट",  // agentEnable
    "पूरे हुए काम पढ़कर सुनाएँ",  // agentAnnounce
    "आवाज़ से अनुमति दें या मना करें",  // agentVoicePermission
    "जवाब की प्रतीक्षा",  // agentPermTimeout
    "Claude Code से कनेक्ट करें",  // agentConnectClaude
    "डिस्कनेक्ट करें",  // agentDisconnectClaude
    "कनेक्टेड",  // agentStatusConnected
    "कनेक्ट नहीं है",  // agentStatusNotConnected
    "Claude Code सेटिंग्स अपडेट नहीं हो सकीं: %@",  // agentConnectFailFmt
    "हुक कनेक्ट हो गए हैं, लेकिन वॉइस टूल (MCP) दर्ज नहीं हो सके क्योंकि claude कमांड नहीं मिला।",  // agentMcpFailed
    "“Codex, …” वॉइस कमांड",  // agentCodexEnable
    "Codex फ़ोल्डर",  // agentCodexFolder
    "चुनें…",  // agentChooseFolder
    "सूचना की आवाज़",  // agentVoice
    "ऑटोमैटिक (सबसे अच्छी आवाज़)",  // agentVoiceAuto
    "प्रीमियम",  // agentVoicePremium
    "बेहतर",  // agentVoiceEnhanced
    "मुफ़्त उच्च-गुणवत्ता आवाज़ें: सिस्टम सेटिंग्स > एक्सेसिबिलिटी > बोली गई सामग्री",  // agentVoiceGetHint
    "मैं आपकी सूचनाएँ इसी आवाज़ में पढ़ूँगी।",  // agentVoiceSample
    "पूरा होने का वाक्यांश",  // agentDonePhrase
    "ध्यान दिलाने का वाक्यांश",  // agentNeedsPhrase
    "डिफ़ॉल्ट",  // agentPhraseReset
    "{project} प्रोजेक्ट का नाम · {result} परिणाम · {request} अनुरोध। खाली = डिफ़ॉल्ट।",  // agentPhraseHint
    "बोला गया सारांश",  // agentSumStyle
    "एक पंक्ति का निष्कर्ष",  // agentSumOneLine
    "निष्कर्ष + मेरे करने के काम",  // agentSumActions
    "दो या तीन वाक्य",  // agentSumBrief
    "खुद लिखें",  // agentSumCustom
    "सारांश का निर्देश",  // agentSumCustomRow
    "जैसे बताएँ कि टेस्ट पास हुए या नहीं, फिर अगला कदम",  // agentSumCustomPlaceholder
    "लंबाई",  // agentSumLength
    "छोटा",  // agentSumShort
    "मध्यम",  // agentSumNormal
    "लंबा",  // agentSumLong
    "पहले प्रोजेक्ट का नाम बोलें",  // agentSumProjectFirst
    "सत्र को निर्देश",  // agentSumPreview
    "इस Mac पर मिलीं",  // ttsGroupFound
    "सिस्टम की आवाज़ें",  // ttsGroupSystem
    "डाउनलोड करने योग्य आवाज़ें",  // ttsGroupModels
    "महिला %@",  // ttsFemaleFmt
    "पुरुष %@",  // ttsMaleFmt
    "उच्च गुणवत्ता",  // ttsHighQuality
    "%@ डाउनलोड हो रहा है",  // ttsDownloadingFmt
    "त्रुटि",  // ttsFailed
    "उपयोग के लिए तैयार",  // ttsReadyHere
    "सर्वर मिला: %@",  // ttsServerFoundFmt
    "इस भाषा के लिए सिस्टम की आवाज़",  // ttsSystemOnlyLang
    "सुनकर देखें",  // ttsPreview
    "डाउनलोड करें (%@)",  // ttsDownloadFmt
    "हटाएँ (%@)",  // ttsDeleteFmt
    "रद्द करें",  // ttsCancel
    "फिर से खोजें",  // ttsRescan
    "खोज रहा है",  // ttsScanning
    "आवाज़ मॉडल",  // ttsModelRow
    "%@ आवाज़ मॉडल (%@) डाउनलोड करें?",  // ttsConfirmFmt
    "यह सिर्फ़ इसी Mac पर चलता है। इसके तैयार होने तक सूचनाएँ सिस्टम की आवाज़ में रहेंगी।",  // ttsConfirmBody
    "जवाब कार्ड",  // agentAnswerCard
    "अपने आप बंद करें",  // agentAutoClose
    "बंद",  // agentAutoCloseOff
    "%@ मिनट",  // agentMinutesFmt
    "हाल के जवाब",  // menuRecentAnswers
    "मूल कॉपी करें",  // cardCopy
    "समेटें",  // cardCollapse
    "फैलाएँ",  // cardExpand
    "बंद करें",  // cardClose
    "इस फ़ोल्डर के अलर्ट म्यूट करें",  // cardMuteFolder
    "इस फ़ोल्डर के अलर्ट फिर से चालू करें",  // cardUnmuteFolder
    "Claude Code (claude कमांड) नहीं मिला। इसे इंस्टॉल करें, फिर दोबारा कोशिश करें।",  // agentClaudeNotFound
    "Velmora के अंदर का प्लग-इन गायब है। Velmora को फिर से इंस्टॉल करें।",  // agentPluginBundleMissing
    "Velmora को Applications फ़ोल्डर में ले जाएँ, उसे फिर से खोलें, फिर कनेक्ट करें।",  // agentMoveToApplications
    "भेजने के लिए बोलें",  // cardReplySpeak
    "काम कर रहा है",  // cardReplyWorking
    "आराम कर रहा है",  // cardReplyResting
    "यह सत्र जारी रखने के लिए क्लिक करें, फिर बोलें",  // cardReplyHint
    "कार्ड से जवाब दें",  // agentCardReply
    "जवाब की प्रतीक्षा",  // agentCardReplyWait
    "पूरा हुआ",  // cardStateDone
    "सुन रहा है",  // cardStateListening
    "भेजा गया",  // cardStateSent
    "कार्ड टेक्स्ट",  // agentCardText
    "कार्ड थीम",  // agentCardTheme
    "ऑटो",  // cardThemeAuto
    "हल्की",  // cardThemeLight
    "गहरी",  // cardThemeDark
    "टर्मिनल हरा",  // cardThemeTerminal
    "Solarized",  // cardThemeSolarized
    "सिस्टम",  // cardFontSystem
    "मोनोस्पेस (SF Mono)",  // cardFontMono
    "पंक्ति %@",  // cardLineFmt
    "पृष्ठभूमि की अपारदर्शिता",  // cardOpacity
    "कार्ड की जगह रीसेट करें",  // cardResetPlacement
    "होवर करने पर सुनें",  // agentCardHoverListen
    "भेज रहा है",  // cardStateSending
    "जोड़ें",  // cardStateAppend
    "काम कर रहा है — अगले चरण पर भेजेगा",  // cardAppendPending
    "पहुँच गया",  // cardAppendDelivered
    "नए संदेश",  // cardNewMessages
    "इस सत्र का टर्मिनल ज्ञात नहीं है: जवाब उसके Stop हुक से वापस जाता है, और एजेंट उसे आपके प्रॉम्प्ट के रूप में नहीं, हुक की प्रतिक्रिया के रूप में पढ़ता है।",  // cardReplyHookOnly
    "आराम कर रहा है, इसलिए आपकी बात नहीं ले सकता",  // cardRestingTip
    "हिलाने के लिए खींचें",  // cardGripTip
    "संदेश",  // cardInputPlaceholder
    "आराम कर रहा है, इसलिए भेज नहीं सकता",  // cardRestingCantSend
    "अंश",  // cardScraps
    "अटैचमेंट हटाएँ",  // cardAttachRemove
    "कॉपी हो गया",  // cardCopied
    "“%@” संलग्न करने के लिए बहुत बड़ी है (अधिकतम 512 MB)।",  // cardAttachTooLargeFmt
    "संदेश बॉक्स में डालें",  // cardHighlightToInput
    "हटाएँ",  // cardHighlightRemove
    "हाल के अटैचमेंट",  // cardRecentAttachments
    "अभी कोई अंश नहीं — सहेजने के लिए टेक्स्ट पर खींचें",  // cardNoScraps
    "अटैच करने के लिए छोड़ें",  // cardDropToAttach
    "संदेश में जोड़ने के लिए छोड़ें",  // cardDropToInsert
    "अंश याद रखें",  // agentScrapRemember
    "सब साफ़ करें",  // agentScrapClearAll
    "टर्मिनल में टाइप किया गया",  // cardSourceTerminal
    "बोला गया",  // cardSourceVoice
    "यह उत्तर दिखाया नहीं जा सका।",  // cardPageLoadFailed
    "टर्मिनल इनपुट के लिए कार्ड दिखाएँ",  // agentTerminalOpensCard
    "अलर्ट के तुरंत बाद जवाब दें",  // agentQuickReply
    "Claude Code का काम पूरा होने पर सूचना पाएँ, और आवाज़ से उसे आगे बढ़ाएँ।",  // agentConnectPromptBody
    "कनेक्ट करें",  // agentConnectPromptConnect
    "बाद में",  // agentConnectPromptLater
    "कनेक्ट हो गया। अब से खोले गए Claude Code सत्रों पर लागू होगा।",  // agentConnectDone
    "प्लग-इन %@",  // agentPluginFmt
    "अपडेट हो रहा है",  // agentStatusUpdating
    "नया सत्र चाहिए",  // agentStatusNewSession
    "सेटिंग्स नहीं खुल सकीं",  // settingsLinkFailedTitle
    "इस डेस्कटॉप में माइक्रोफ़ोन का सेटिंग्स पैनल नहीं है। ध्वनि सेटिंग्स (या pavucontrol) में देखें कि माइक्रोफ़ोन जुड़ा है, चालू है और म्यूट नहीं है।",  // settingsLinkMicrophoneHelp
    "इस डेस्कटॉप में सुलभता सेटिंग्स पैनल नहीं है। डेस्कटॉप सेटिंग्स में सहायक तकनीकें चालू करें ताकि Velmora Qor सक्रिय टेक्स्ट फ़ील्ड पढ़ सके।",  // settingsLinkAccessibilityHelp
    "इस डेस्कटॉप में ध्वनि सेटिंग्स पैनल नहीं है। ध्वनि सेटिंग्स या pavucontrol में इनपुट डिवाइस चुनें, फिर उसे Velmora Qor मेनू में चुनें।",  // settingsLinkSoundInputHelp
    "आपके पास नवीनतम संस्करण है",  // updateUpToDate
    "Velmora Qor %@ सबसे नया उपलब्ध संस्करण है।",  // updateUpToDateBodyFmt
    "Velmora Qor %@ उपलब्ध है",  // updateFoundFmt
    "आपका संस्करण %@ है। नया संस्करण वहीं से इंस्टॉल करें जहाँ से आपने Velmora Qor लिया था।",  // updateFoundBodyFmt
    "इस बिल्ड के लिए कोई अपडेट फ़ीड सेट नहीं है",  // updateNoFeed
    "यह बिल्ड अपडेट नहीं जाँचता। नए संस्करण वहीं से लें जहाँ से आपने Velmora Qor इंस्टॉल किया था।",  // updateNoFeedBody
    "अपडेट जाँच विफल रही",  // updateCheckFailed
    "यह संस्करण छोड़ें",  // updateSkipVersion
    "बाद में याद दिलाएँ",  // updateRemindLater
    "%@ नहीं हो सका",  // cmdFailedFmt
    "यह संस्करण वॉइस मॉडल डाउनलोड नहीं कर सकता। खोज इस कंप्यूटर पर पहले से मौजूद मॉडल ढूँढ लेती है।",  // ttsNoDownloadNote
    "इस संस्करण में %@ वॉइस मॉडल डाउनलोड नहीं किया जा सकता।",  // ttsNoDownloadFmt
    "इंजन तैयार नहीं: %@",  // statusEngineNotReadyFmt
    "कोई कीरिंग सेवा नहीं चल रही, इसलिए API कुंजियाँ केवल इस सत्र के लिए मेमोरी में रखी जाती हैं। पुनः आरंभ के बाद उन्हें फिर से दर्ज करें।",  // keysMemoryOnly
    "API कुंजियाँ सहेजी नहीं जातीं",  // keysMemoryOnlyTitle
    "1 मॉडल लोड हुआ",  // loadModelsDoneOne
    "पुश-टू-टॉक कुंजी: %@",  // pttKeyLabelFmt
    "पुश-टू-टॉक के लिए ऐसा डेस्कटॉप चाहिए जो ग्लोबल शॉर्टकट देता हो।",  // pttNeedsGlobalShortcuts
    "दायाँ %@",  // keyRightFmt
    "बायाँ %@",  // keyLeftFmt
    "इस संस्करण में डिवाइस पर चलने वाला वाक् पहचानकर्ता (Whisper, Qwen3-ASR) नहीं है। क्लाउड इंजन चुनें।",  // engineNoOnDeviceRuntime
    "सिस्टम आवाज़ें espeak-ng से आती हैं। इस संस्करण में जोड़ने के लिए बेहतर गुणवत्ता वाली आवाज़ें नहीं हैं।",  // agentVoiceGetHintLinux
    "इस कंप्यूटर पर मिलीं",  // ttsGroupFoundLinux
    "यह सिर्फ़ इसी कंप्यूटर पर चलता है। इसके तैयार होने तक सूचनाएँ सिस्टम की आवाज़ में रहेंगी।",  // ttsConfirmBodyLinux
    "वेब ब्राउज़र खोलें",  // cmdOpenBrowserLinux
    "टेक्स्ट एडिटर खोलें",  // cmdOpenTextEditorLinux
    "आपके बोलते समय माइक्रोफ़ोन कट गया — कृपया फिर से कहें।",  // takeLostMicInterrupted
    "क्लाउड सर्वर तक नहीं पहुँचा जा सका (%@)",  // errCloudUnreachableFmt
    "सर्वर ने %@ पर भेजा, जिसकी अनुमति नहीं है",  // errCloudRedirectRefusedFmt
    "डिक्टेशन खो गया: %@",  // statusTakeFailedFmt
    "एक डिक्टेशन लिखा नहीं जा सका",  // takeFailedTitle
    "डिक्टेशन के लिए ट्रांसक्रिप्शन सर्वर चाहिए",  // firstStartCloudTitle
    "इस बिल्ड में डिवाइस पर पहचानने वाला नहीं है: यह OpenAI-संगत सर्वर (कोई भी, लोकल भी) पर लिखता है। सेटिंग्स → क्लाउड में सर्वर का पता और API कुंजी डालें।",  // firstStartCloudBody
    "क्लाउड सेटिंग्स खोलें",  // btnOpenCloudSettings
    "अभी नहीं",  // btnNotNow
    "सर्वर ने ट्रांसक्रिप्ट के बजाय एक वेब पेज भेजा",  // errCloudWebPage
    "क्लाउड सर्वर ने जवाब दिए बिना कनेक्शन बंद कर दिया",  // errCloudConnectionClosed
    "⚠️ डेस्कटॉप ने टाइप करने की अनुमति नहीं दी (फिर से बोलकर लिखवाएँ या यहाँ क्लिक करें, और डेस्कटॉप पूछे तो अनुमति दें)",  // warnTypingConsent
    "%@ डाउनलोड हो रहा है: %@ / %@",  // whisperDownloadingFmt
    "कोई Whisper मॉडल नहीं: मॉडल हब तक नहीं पहुँचा जा सकता और कोई मॉडल सहेजा नहीं है। %@ को %@ के अंदर एक नए फ़ोल्डर में कॉपी करें, फिर Whisper दोबारा चुनें।",  // whisperNoModelFmt
    "इस प्रोसेसर में AVX2 नहीं है, जिसकी डिवाइस पर पहचान को ज़रूरत है। क्लाउड इंजन चुनें।",  // whisperCpuUnsupported
    "Whisper मॉडल: %@",  // whisperDownloadFailedFmt
    "डिक्टेशन इसी कंप्यूटर पर चलता है",  // firstStartWhisperTitle
    "Whisper मॉडल %@ (%@) मॉडल हब से एक बार %@ में डाउनलोड हो रहा है। लोड होते ही डिक्टेशन शुरू हो जाएगा; मेनू में प्रगति दिखती है। सर्वर पर ट्रांसक्राइब करने के लिए इंजन में क्लाउड चुनें।",  // firstStartWhisperBodyFmt
    "बोलने के समय से ज़्यादा शब्द सुने गए",  // takeDroppedSpeechRate
});

}  // namespace qor
