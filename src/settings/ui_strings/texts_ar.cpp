// Arabic interface texts ("ar"): one text per key, in the order of lkey_list.inc.
// Placeholders ("%@", "%d", "%.6f", "%%") match the English text of the same key, in the same order.
#include "settings/ui_strings/ui_texts.h"

namespace qor {

constexpr std::array<std::string_view, kLKeyCount> kUITexts_ar = uiTextsOfEveryKey({
    "المحرك",  // menuEngine
    "اللغة",  // menuLanguage
    "الميكروفون",  // menuMicSelect
    "حساسية الميكروفون",  // menuMicSensitivity
    "اختبار الميكروفون",  // menuMicTest
    "مخرج النظام",  // menuSystemOutput
    "سرعة الاستجابة",  // menuResponseSpeed
    "الإدخال التلقائي",  // menuAutoEnter
    "طريقة الإدخال",  // menuInputMode
    "مشغّل الإدخال",  // menuInputTrigger
    "إعدادات كلمة النداء…",  // menuCallwordSettings
    "قاموس المستخدم…",  // menuUserDictionary
    "المفردات…",  // menuVocab
    "الفتح عند تسجيل الدخول",  // menuLaunchAtLogin
    "العبارات الأخيرة",  // menuRecentPhrases
    "البحث عن تحديثات…",  // menuCheckUpdates
    "إنهاء",  // menuQuit
    "(لا شيء)",  // menuNone
    "المختبر",  // menuLabs
    "ميزات تجريبية — قد تتغير دون إشعار",  // menuLabsNotice
    "سرعة الوقت الفعلي",  // menuSpeedPreset
    "مستقرة (افتراضي)",  // rtSpeedStable
    "سريعة",  // rtSpeedFast
    "الأسرع (حرارة/استهلاك بطارية أكثر)",  // rtSpeedMax
    "⬆️ إصدار جديد %@ — حدّث الآن",  // updateAvailableFmt
    "مفتاح الضغط للتحدث: %@…",  // menuButtonKeyFmt
    "كلمة الأمر: %@",  // menuWakeWordFmt
    "دفعة واحدة (افتراضي)",  // inputBatch
    "في الوقت الفعلي (تجريبي)",  // inputRealtimeBeta
    "مفعّل دائمًا",  // triggerAlways
    "اضغط للتحدث",  // triggerButton
    "كلمة النداء",  // triggerCallword
    "سريعة (1 ث) — خاطفة",  // speedFast
    "متوسطة (2 ث)",  // speedMedium
    "بطيئة (3 ث) — لكلام متمهّل",  // speedSlow
    "إيقاف",  // enterOff
    "فوري",  // enterImmediate
    "%@ ث",  // secondsFmt
    "إدخال تلقائي في «%@»",  // enterAppFmt
    "مخصص…",  // enterCustom
    "مخصص… (%@)",  // enterCustomFmt
    "مهلة مخصصة للإدخال التلقائي",  // enterCustomTitle
    "أدخل مهلة بين 0.0 و10.0 ثوانٍ (يُسمح بالكسور العشرية، مثل 1.5).",  // enterCustomBody
    "أدخل رقمًا بين 0.0 و10.0 ثوانٍ.",  // errEnterRange
    "جارٍ تحميل النموذج…",  // statusLoading
    "خامل",  // statusIdle
    "جارٍ الاستماع…",  // statusListening
    "جارٍ المعالجة…",  // statusProcessing
    "⏳ جارٍ تحميل النموذج %d%%…",  // statusLoadingPctFmt
    "جلسة الإدخال نشطة (كلمة النداء)",  // statusSessionActive
    "🎧 جارٍ تبديل الميكروفون…",  // statusDeviceSwitching
    "⏳ جارٍ اللحاق…",  // statusCatchingUp
    "⚠️ يلزم إذن الميكروفون",  // warnMicPermission
    "⚠️ يلزم إذن تسهيلات الاستخدام (انقر لفتح الإعدادات)",  // warnAccessibility
    "⚠️ الميكروفون صامت — تحقق من جهاز الإدخال",  // warnSilence
    "⚠️ فشل الاتصال بالميكروفون",  // warnAudioFailure
    "⚠️ الميكروفون المثبّت صامت → يُستخدم %@",  // warnPinnedFallbackFmt
    "لنُعدّ الأذونات",  // permTitle
    "اطّلع على كيفية حماية خصوصيتك",  // permPrivacyLink
    "الميكروفون",  // permMicTitle
    "مطلوب لسماع صوتك وتحويله إلى نص.",  // permMicDesc
    "تسهيلات الاستخدام",  // permAxTitle
    "مطلوب لكتابة النص المُفرَّغ في أي تطبيق.",  // permAxDesc
    "مسموح",  // permAllowed
    "السماح",  // permAllow
    "متابعة",  // permContinue
    "الأذونات…",  // permMenuItem
    "هذه اللغة أدق مع محرك Whisper",  // engineHintTitle
    "في هذه اللغة، يتعرّف محرك Whisper عادةً على الكلام بدقة أكبر من Qwen3. يمكنك العودة في أي وقت.",  // engineHintBody
    "التبديل إلى Whisper",  // engineHintSwitch
    "الإبقاء على Qwen3",  // engineHintKeep
    "تلقائي",  // sensAuto
    "منخفضة (1x) — عن قرب",  // sensLow
    "متوسطة (3x)",  // sensMedium
    "عالية (5x)",  // sensHigh
    "عالية جدًا (10x) — عن بُعد",  // sensVeryHigh
    "حسنًا",  // btnOK
    "إلغاء",  // btnCancel
    "حفظ",  // btnSave
    "تطبيق",  // btnApply
    "استخدام",  // btnUse
    "إغلاق",  // btnClose
    "افتراضي النظام",  // micSystemDefault
    "🔄 تحديث",  // micRefresh
    "نتيجة اختبار الميكروفون",  // micTestResult
    "مستوى RMS: %.6f\nالحساسية الموصى بها: %@",  // micTestResultBodyFmt
    "فشل اختبار الميكروفون",  // micTestFailed
    "يُرجى التحقق من الميكروفون.",  // micTestFailedBody
    "كلمة الأمر",  // wakeTitle
    "قل هذه الكلمة قبل الأمر الصوتي، مثل «كمبيوتر، ارفع الصوت».",  // wakeBody
    "كمبيوتر",  // wakeDefaultPlaceholder
    "تعذّر الحفظ",  // wakeCantSave
    "يجب أن تتكون كلمة الأمر من حرف واحد على الأقل.",  // wakeCantSaveBody
    "قاموس المستخدم",  // dictTitle
    "استبدالات تُطبَّق بعد الإملاء. واحد في كل سطر:  خطأ -> صواب",  // dictBody
    "نسخ",  // menuRecentCopy
    "إنشاء قاعدة استبدال…",  // menuRecentMakeRule
    "إنشاء قاعدة استبدال",  // dictRuleTitle
    "أدخل الكتابة الخاطئة والصحيحة. في الحقل العلوي، أبقِ الجزء الخاطئ فقط.",  // dictRuleBody
    "الكتابة الخاطئة",  // dictRuleFromPlaceholder
    "الكتابة الصحيحة",  // dictRuleToPlaceholder
    "نادرًا ما تتطابق القواعد الطويلة جدًا. أبقِ الجزء الخاطئ فقط.",  // dictRuleTooLong
    "📖 %@ → %@",  // dictVoiceAddedFmt
    "⚠️ قصير جدًا للتسجيل (حرفان على الأقل)",  // dictVoiceTooShort
    "⚠️ طويل جدًا للتسجيل",  // dictVoiceTooLong
    "⚠️ لا يوجد نص بديل، لم يُسجَّل",  // dictVoiceEmptyTo
    "المفردات",  // vocabTitle
    "المفردات — أسماء العلم والمصطلحات التي تساعد على التعرّف. كلمة أو اسم واحد في كل سطر.",  // vocabHint
    "الاستبدالات — لتصحيح الكتابة الخاطئة. واحد في كل سطر:  خطأ -> صواب",  // replHint
    "كثرة المفردات قد تقلل الدقة. اكتفِ بنحو 30 أو أقل.",  // vocabTooMany
    "# كلمات كثيرًا ما يخطئ التطبيق في سماعها — واحدة في كل سطر.\n# تُتجاهل الأسطر التي تبدأ بـ #. أمثلة:\n# Velmora\n# Kubernetes\n# د. Nguyen",  // vocabExample
    "# الصيغة:  خطأ -> صواب   (واحد في كل سطر)\n# تُطبَّق تلقائيًا بعد الإملاء. أمثلة:\n# vel mo ra -> Velmora\n# q1 -> Qwen",  // replExample
    "لا يستخدم هذا المحرك تلميحات المفردات في التعرّف. تظل الاستبدالات مطبّقة.",  // vocabHintUnsupported
    "مفتاح الضغط للتحدث",  // pttTitle
    "اضغط المفتاح الذي تريده. مفتاح تعديل وحده (⌘ الأيمن، ⌥ الأيمن، Fn…) أو مفتاح تعديل+مفتاح (مثل ⌥Space).\nلا يُقبل مفتاح عادي وحده (يتعارض مع الكتابة).\n\nالحالي: %@",  // pttBodyFmt
    "⌨︎ في الانتظار… اضغط مفتاحًا",  // pttWaiting
    "المحدد: %@",  // pttSelectedFmt
    "لا يُسمح بمفتاح عادي وحده — اضغطه مع مفتاح تعديل",  // pttPlainKeyBlocked
    "تركيبة محجوزة للنظام — اضغط مفتاحًا آخر",  // pttReservedBlocked
    "افتراضي (⌘ الأيمن)",  // pttDefaultRightCmd
    "إعدادات كلمة النداء",  // callTitle
    "قل كلمة البدء لتبدأ الكتابة وكلمة الإيقاف لتنهيها. تتوقف الكتابة أيضًا بعد مهلة الصمت.",  // callBody
    "كلمة نداء البدء",  // callStartLabel
    "الإيقاف بعد الصمت (ث)",  // callStopTimeoutLabel
    "السحابة (مفتاح API الخاص بي)",  // cloudTitle
    "عند التفعيل، يُرسل صوتك إلى المزوّد الذي تختاره (مثل OpenAI وGroq). تكاليف API على حسابك.\n\nيُخزَّن مفتاح API في سلسلة مفاتيح هذا الـ Mac فقط ولا يُرسل أبدًا إلى Velmora (لا يوجد خادم). يذهب الصوت مباشرةً إلى المزوّد الذي تختاره.",  // cloudConsentBody
    "مفتاح API",  // cloudKeyLabel
    "يُحتفظ بالمفتاح المحفوظ — اكتب مفتاحًا جديدًا لاستبداله (sk-...)",  // cloudKeyKeep
    "sk-...",  // cloudKeyPlaceholder
    "URL الخادم (متوافق مع OpenAI — يلزم https، وhttp للخادم المحلي فقط)",  // cloudURLLabel
    "النموذج",  // cloudModelLabel
    "حذف المفتاح · إيقاف",  // cloudDeleteDisable
    "تحقق من URL الخادم",  // cloudURLInvalidTitle
    "عنوان URL غير صالح.",  // cloudURLInvalidBody
    "فشل حفظ المفتاح",  // cloudKeySaveFailTitle
    "تعذّر الحفظ في سلسلة المفاتيح. يُرجى المحاولة مرة أخرى.",  // cloudKeySaveFailBody
    "يحتوي المفتاح على محارف تحكّم (مثل فاصل سطر أو علامة جدولة). الصق المفتاح فقط.",  // cloudKeyControlCharsBody
    "أدخل مفتاح API",  // cloudKeyNeededTitle
    "يحتاج التفريغ السحابي إلى مفتاح API من المزوّد.",  // cloudKeyNeededBody
    "صيغة URL غير صالحة",  // errURLMalformed
    "أدخل العنوان فقط في URL الخادم. ضع المفتاح في حقل مفتاح API.",  // errURLQueryUserinfo
    "للأمان، يُسمح بـ https فقط (باستثناء الخوادم المحلية)",  // errHTTPSOnly
    "لم يُعيَّن مفتاح API",  // errNoKey
    "URL الخادم غير صالح",  // errServerURLBad
    "المفتاح غير صالح",  // errUnauthorized
    "فشل التفريغ السحابي (HTTP %d)",  // errHTTPFmt
    "كانت استجابة السحابة فارغة",  // errEmptyResponse
    "رفع الصوت",  // cmdVolUp
    "خفض الصوت",  // cmdVolDown
    "كتم الصوت",  // cmdMute
    "ضبط مستوى الصوت",  // cmdVolSet
    "مستوى الصوت %@",  // cmdVolSetArgFmt
    "زيادة السطوع",  // cmdBrightUp
    "خفض السطوع",  // cmdBrightDown
    "لقطة شاشة",  // cmdScreenshot
    "لقطة لجزء من الشاشة",  // cmdScreenshotRegion
    "فتح Finder",  // cmdFinderOpen
    "مجلد جديد",  // cmdNewFolder
    "قفل الشاشة",  // cmdLockScreen
    "تبديل الوضع الداكن",  // cmdDarkMode
    "فتح Siri",  // cmdSiri
    "تشغيل اختصار",  // cmdShortcutRun
    "اختصار: %@",  // cmdShortcutRunArgFmt
    "تم تسجيل %@",  // cmdNavRegisterArgFmt
    "الانتقال إلى %@",  // cmdNavGotoArgFmt
    "فتح تطبيق",  // cmdAppLaunch
    "فتح %@",  // cmdAppLaunchArgFmt
    "إنهاء تطبيق",  // cmdAppQuit
    "إنهاء %@",  // cmdAppQuitArgFmt
    "تبديل التطبيق",  // cmdAppSwitch
    "التبديل إلى %@",  // cmdAppSwitchArgFmt
    "أمر صوتي",  // notifCommandTitle
    "كتبتَ بعد الإملاء، لذا لم يُنفَّذ الأمر. المسموع: «%@»",  // commandNotRunFmt
    "الإعدادات…",  // settingsMenuItem
    "إعدادات Velmora",  // settingsTitle
    "عام",  // tabGeneral
    "الإدخال",  // tabInput
    "المفردات والاستبدالات",  // tabVocab
    "السحابة",  // tabCloud
    "التنقيح بالذكاء الاصطناعي",  // tabPolish
    "الأذونات",  // tabPermissions
    "التطبيقات المستثناة",  // tabExcluded
    "[المختبر] %@",  // labsTabPrefixFmt
    "المحرك واللغة والتشغيل والتحديثات.",  // settingsDescGeneral
    "كيف يستمع Velmora ويكتب ويستخدم الميكروفون.",  // settingsDescInput
    "علّم Velmora الأسماء والمصطلحات، وصحّح الكلمات التي يخطئ فيها كثيرًا.",  // settingsDescVocab
    "الوصول الذي يحتاجه Velmora ليسمعك ويكتب عنك.",  // settingsDescPermissions
    "فرّغ الكلام على خادم متوافق مع OpenAI بمفتاح API الخاص بك.",  // settingsDescCloud
    "دع نموذج ذكاء اصطناعي يرتّب النص النهائي قبل كتابته.",  // settingsDescPolish
    "تطبيقات لا يُكتب فيها النص المُملى أبدًا.",  // settingsDescExcluded
    "انتقل بصوتك إلى النوافذ وعلامات التبويب المحفوظة.",  // settingsDescNav
    "التعرّف",  // settingsGroupRecognition
    "التطبيق",  // settingsGroupApp
    "الاستماع",  // settingsGroupListening
    "الكتابة",  // settingsGroupTyping
    "الميكروفون",  // settingsGroupMic
    "لغة التطبيق",  // settingsAppLanguage
    "حسب النظام (%@)",  // settingsFollowsSystemFmt
    "كلمة الأمر",  // settingsWakeLabel
    "كلمة الإيقاف",  // settingsStopWord
    "تسجيل مفتاح…",  // settingsRecordKey
    "حول",  // settingsGroupAbout
    "الإصدار",  // settingsVersion
    "حول Velmora…",  // settingsAboutButton
    "حفظ بيانات الصوت محليًا",  // settingsVoiceArchive
    "مهلة الصمت (ث)",  // settingsCallTimeout
    "معاينة مباشرة",  // settingsLivePreview
    "الموضع",  // settingsPreviewPosition
    "حجم النص",  // settingsPreviewFontSize
    "أسفل الشاشة",  // previewPosScreenBottom
    "أعلى الشاشة",  // previewPosScreenTop
    "أسفل النافذة",  // previewPosWindowBottom
    "أسفل المؤشر",  // previewPosCaret
    "صغير",  // previewSizeSmall
    "متوسط",  // previewSizeMedium
    "كبير",  // previewSizeLarge
    "كبير جدًا",  // previewSizeXLarge
    "هكذا سيبدو",  // previewSample
    "المعاينة",  // settingsGroupPreview
    "تباين النص",  // settingsPreviewContrast
    "عتامة الزجاج",  // settingsPreviewOpacity
    "حدّ خارجي",  // previewContrastOutline
    "شريط",  // previewContrastBand
    "بلا",  // previewContrastPlain
    "شفاف",  // previewOpacityClear
    "خفيفة",  // previewOpacityLight
    "متوسطة",  // previewOpacityMedium
    "قوية",  // previewOpacityStrong
    "الشاشة",  // settingsPreviewScreen
    "الشاشة التي بها المؤشر",  // previewScreenAuto
    "الشاشة الرئيسية",  // previewScreenPrimary
    "الحالة",  // settingsStatus
    "المحرك السحابي قيد الاستخدام",  // settingsCloudActive
    "غير مستخدم",  // settingsCloudInactive
    "أجهزة الصوت",  // settingsAudioAdvanced
    "جهاز الإدخال",  // settingsInputDevice
    "إدخال احتياطي (إذا كان الأول صامتًا)",  // settingsInputFallback
    "الخيار الأول",  // micPrimary
    "الخيار الثاني (إذا تعطّل الأول)",  // micBackup
    "بلا (افتراضي النظام)",  // micBackupNone
    "تبديل الأول ↔ الثاني",  // micSwap
    "قيد الاستخدام الآن: %@",  // micInUseFmt
    "جهاز الإخراج",  // settingsOutputDevice
    "يسري على المؤثرات الصوتية لـ Velmora فقط، لا على مخرج النظام.",  // settingsOutputDeviceHint
    "التطبيقات المستثناة",  // excludedTitle
    "عندما يكون أحد هذه التطبيقات في المقدمة، لا يُكتب الإملاء — حتى لا يذهب كلامك إلى النافذة الخطأ. تظل الأوامر الصوتية تعمل.",  // excludedHint
    "إضافة تطبيق…",  // excludedAdd
    "إزالة",  // excludedRemove
    "لم تُضف أي تطبيقات",  // excludedEmpty
    "الإملاء متوقف مؤقتًا (تطبيق مستثنى)",  // excludedPaused
    "التنقل",  // tabNav
    "قل «سجّل هذه النافذة باسم <الاسم>» لحفظ النافذة الحالية، ثم «انتقل إلى <الاسم>» للعودة إليها بصوتك. يعمل مع نوافذ التطبيقات.",  // navHint
    "لا توجد وجهات مسجّلة بعد",  // navEmpty
    "إزالة",  // navRemove
    "تطبيق",  // navKindApp
    "نافذة",  // navKindWindow
    "علامة تبويب الطرفية",  // navKindTab
    "نافذة tmux (اختياري)",  // navTmuxPlaceholder
    "التنقل في محادثات KakaoTalk (تجريبي)",  // navKakaoToggle
    "تجريبي: قد يتغير السلوك مع تحديثات KakaoTalk.",  // navKakaoInfo
    "%@ — واصل الكلام للكتابة",  // cmdKakaoOpenArgFmt
    "تعديل…",  // navEditRow
    "إضافة",  // navAddButton
    "تعديل الوجهة",  // navEditTitle
    "إضافة وجهة",  // navAddTitle
    "الاسم",  // navFieldName
    "النوع",  // navFieldKind
    "التطبيق",  // navFieldApp
    "عنوان النافذة",  // navFieldParamWindow
    "عنوان علامة التبويب",  // navFieldParamTab
    "نافذة tmux",  // navFieldTmux
    "إدخال يدوي…",  // navManualBundle
    "معرّف الحزمة",  // navManualBundlePlaceholder
    "إعادة الالتقاط من النافذة الحالية",  // navCapture
    "انقر على النافذة المراد الانتقال إليها… %d",  // navCaptureCountdownFmt
    "اكتمل الالتقاط",  // navCaptureDone
    "فشل الالتقاط",  // navCaptureFail
    "يوجد هدف آخر باسم “%@” بالفعل.",  // navNameTakenFmt
    "استخدام التنقيح بالذكاء الاصطناعي",  // polishEnable
    "يُرسل النص النهائي بمفتاح API الخاص بك مباشرةً إلى المزوّد (دون المرور بنا) ويُنقَّح قبل الكتابة. إذا فشل ذلك، يُكتب النص الأصلي كما هو. يُخزَّن المفتاح في سلسلة المفاتيح فقط.",  // polishConsentBody
    "متوقف أثناء الإدخال في الوقت الفعلي (النص مكتوب مباشرةً بالفعل)",  // polishRealtimeNotice
    "القواعد",  // polishPresetGrammar
    "التنسيق",  // polishPresetFormat
    "الترجمة إلى الإنجليزية",  // polishPresetTranslate
    "مخصص",  // polishPresetCustom
    "موجّه مخصص",  // polishCustomLabel
    "مثال: أعد الصياغة كرسالة عمل مهذبة",  // polishCustomPlaceholder
    "يُستخدم مفتاح سحابة التفريغ",  // polishKeyFallback
    "تحميل النماذج",  // loadModels
    "جارٍ التحميل…",  // loadModelsLoading
    "فشل تحميل النماذج: %@",  // loadModelsFailFmt
    "لم يُعثر على نماذج",  // loadModelsEmpty
    "تم تحميل %d من النماذج",  // loadModelsDoneFmt
    "HTTP %d",  // loadModelsHTTPFmt
    "خطأ في الشبكة",  // loadModelsNetwork
    "انتقل تطبيق آخر إلى الواجهة أثناء الإملاء: بقية النص في الحافظة.",  // typingTargetChanged
    "عند التفعيل، يُرسل صوتك إلى المزوّد الذي تختاره (مثل OpenAI وGroq). تكاليف API على حسابك.\n\nيُخزَّن مفتاح API في سلسلة مفاتيح هذا الحاسوب (Secret Service) فقط ولا يُرسل أبدًا إلى Velmora (لا يوجد خادم). يذهب الصوت مباشرةً إلى المزوّد الذي تختاره.",  // cloudConsentBodyLinux
    "يُرسل النص النهائي بمفتاح API الخاص بك مباشرةً إلى المزوّد (دون المرور بنا) ويُنقَّح قبل الكتابة. إذا فشل ذلك، يُكتب النص الأصلي كما هو. يُخزَّن المفتاح في سلسلة المفاتيح (Secret Service) فقط.",  // polishConsentBodyLinux
    "تعذّر الحفظ في سلسلة المفاتيح. يُرجى المحاولة مرة أخرى.",  // cloudKeySaveFailBodyLinux
    "اضغط المفتاح الذي تريده. مفتاح تعديل وحده (Super الأيمن، Alt الأيمن، Ctrl الأيمن…) أو مفتاح تعديل+مفتاح (مثل Alt+Space).\nلا يُقبل مفتاح عادي وحده (يتعارض مع الكتابة).\n\nالحالي: %@",  // pttBodyLinuxFmt
    "افتراضي (%@)",  // pttDefaultKeyFmt
    "Super",  // keySuper
    "Alt",  // keyAlt
    "Ctrl",  // keyCtrl
    "Shift",  // keyShift
    "انتهى %@. %@",  // agentDoneFmt
    "%@ يحتاج إلى انتباهك.",  // agentNeedsInputFmt
    "%@ يطلب الإذن: %@. هل تسمح؟",  // agentPermAskFmt
    "تم السماح.",  // agentPermAllowed
    "تم الرفض.",  // agentPermDenied
    "لا توجد إجابة واضحة. يُرجى التحقق من الطرفية.",  // agentPermNoAnswer
    "انتهى Codex. %@",  // codexDoneFmt
    "أُرسل إلى Codex.",  // codexSent
    "Codex غير مثبّت. ثبّت Codex CLI أولًا.",  // codexNotFound
    "فشلت مهمة Codex.",  // codexFailed
    "ماذا يجب أن يفعل Codex؟",  // codexEmptyTask
    "في انتظار إجابتك المنطوقة",  // agentWaitingTooltip
    "الوكلاء",  // tabAgent
    "اعرف متى ينتهي وكلاء البرمجة من عملهم، وأجبهم بصوتك.",  // settingsDescAgent
    "التحكم عن بُعد بالوكلاء",  // agentEnable
    "قراءة المهام المنتهية بصوت عالٍ",  // agentAnnounce
    "السماح أو الرفض بالصوت",  // agentVoicePermission
    "انتظار الإجابة",  // agentPermTimeout
    "الاتصال بـ Claude Code",  // agentConnectClaude
    "قطع الاتصال",  // agentDisconnectClaude
    "متصل",  // agentStatusConnected
    "غير متصل",  // agentStatusNotConnected
    "تعذّر تحديث إعدادات Claude Code: %@",  // agentConnectFailFmt
    "الخطافات متصلة، لكن تعذّر تسجيل الأدوات الصوتية (MCP) لأن الأمر claude غير موجود.",  // agentMcpFailed
    "الأمر الصوتي «Codex، …»",  // agentCodexEnable
    "مجلد Codex",  // agentCodexFolder
    "اختيار…",  // agentChooseFolder
    "صوت الإشعارات",  // agentVoice
    "تلقائي (أفضل صوت)",  // agentVoiceAuto
    "مميز",  // agentVoicePremium
    "محسّن",  // agentVoiceEnhanced
    "أصوات عالية الجودة مجانية: إعدادات النظام > تسهيلات الاستخدام > المحتوى المنطوق",  // agentVoiceGetHint
    "سأقرأ إشعاراتك بهذا الصوت.",  // agentVoiceSample
    "عبارة الانتهاء",  // agentDonePhrase
    "عبارة التنبيه",  // agentNeedsPhrase
    "افتراضي",  // agentPhraseReset
    "{project} اسم المشروع · {result} النتيجة · {request} الطلب. فارغ = افتراضي.",  // agentPhraseHint
    "الملخص المنطوق",  // agentSumStyle
    "خلاصة في سطر واحد",  // agentSumOneLine
    "الخلاصة + ما عليّ فعله",  // agentSumActions
    "جملتان أو ثلاث",  // agentSumBrief
    "أكتبه بنفسي",  // agentSumCustom
    "تعليمات الملخص",  // agentSumCustomRow
    "مثال: قل هل نجحت الاختبارات، ثم الخطوة التالية",  // agentSumCustomPlaceholder
    "الطول",  // agentSumLength
    "قصير",  // agentSumShort
    "متوسط",  // agentSumNormal
    "طويل",  // agentSumLong
    "اذكر اسم المشروع أولًا",  // agentSumProjectFirst
    "التعليمات المرسلة إلى الجلسة",  // agentSumPreview
    "موجودة على هذا الـ Mac",  // ttsGroupFound
    "أصوات النظام",  // ttsGroupSystem
    "أصوات قابلة للتنزيل",  // ttsGroupModels
    "أنثى %@",  // ttsFemaleFmt
    "ذكر %@",  // ttsMaleFmt
    "جودة عالية",  // ttsHighQuality
    "جارٍ تنزيل %@",  // ttsDownloadingFmt
    "خطأ",  // ttsFailed
    "جاهز للاستخدام",  // ttsReadyHere
    "عُثر على خادم: %@",  // ttsServerFoundFmt
    "صوت النظام لهذه اللغة",  // ttsSystemOnlyLang
    "استماع",  // ttsPreview
    "تنزيل (%@)",  // ttsDownloadFmt
    "حذف (%@)",  // ttsDeleteFmt
    "إلغاء",  // ttsCancel
    "البحث مجددًا",  // ttsRescan
    "جارٍ البحث",  // ttsScanning
    "نموذج الصوت",  // ttsModelRow
    "هل تريد تنزيل نموذج الصوت %@ (%@)؟",  // ttsConfirmFmt
    "يعمل على هذا الـ Mac فقط. تبقى الإشعارات بصوت النظام حتى يصبح جاهزًا.",  // ttsConfirmBody
    "بطاقات الإجابة",  // agentAnswerCard
    "إغلاق تلقائي",  // agentAutoClose
    "إيقاف",  // agentAutoCloseOff
    "%@ د",  // agentMinutesFmt
    "الإجابات الأخيرة",  // menuRecentAnswers
    "نسخ الأصل",  // cardCopy
    "طيّ",  // cardCollapse
    "توسيع",  // cardExpand
    "إغلاق",  // cardClose
    "كتم تنبيهات هذا المجلد",  // cardMuteFolder
    "إعادة تشغيل تنبيهات هذا المجلد",  // cardUnmuteFolder
    "لم يُعثر على Claude Code (الأمر claude). ثبّته ثم حاول مرة أخرى.",  // agentClaudeNotFound
    "المكوّن الإضافي داخل Velmora مفقود. أعد تثبيت Velmora.",  // agentPluginBundleMissing
    "انقل Velmora إلى مجلد التطبيقات، وافتحه مجددًا، ثم اتصل.",  // agentMoveToApplications
    "تحدّث للإرسال",  // cardReplySpeak
    "يعمل",  // cardReplyWorking
    "في استراحة",  // cardReplyResting
    "انقر ثم تحدّث لمتابعة هذه الجلسة",  // cardReplyHint
    "الرد من البطاقات",  // agentCardReply
    "انتظار الرد",  // agentCardReplyWait
    "تم",  // cardStateDone
    "جارٍ الاستماع",  // cardStateListening
    "أُرسل",  // cardStateSent
    "نص البطاقة",  // agentCardText
    "سمة البطاقة",  // agentCardTheme
    "تلقائي",  // cardThemeAuto
    "فاتح",  // cardThemeLight
    "داكن",  // cardThemeDark
    "أخضر الطرفية",  // cardThemeTerminal
    "Solarized",  // cardThemeSolarized
    "النظام",  // cardFontSystem
    "ثابت العرض (SF Mono)",  // cardFontMono
    "السطر %@",  // cardLineFmt
    "عتامة الخلفية",  // cardOpacity
    "إعادة تعيين موضع البطاقة",  // cardResetPlacement
    "الاستماع عند التمرير",  // agentCardHoverListen
    "جارٍ الإرسال",  // cardStateSending
    "إضافة",  // cardStateAppend
    "يعمل — سيُرسل في الخطوة التالية",  // cardAppendPending
    "تم التسليم",  // cardAppendDelivered
    "رسائل جديدة",  // cardNewMessages
    "طرفية هذه الجلسة غير معروفة: يعود الرد عبر خطاف Stop، ويقرؤه الوكيل كملاحظة من الخطاف لا كطلبك.",  // cardReplyHookOnly
    "في استراحة، لذا لا يمكنه تلقّي كلامك",  // cardRestingTip
    "اسحب للتحريك",  // cardGripTip
    "رسالة",  // cardInputPlaceholder
    "في استراحة، لذا لا يمكنه الإرسال",  // cardRestingCantSend
    "القصاصات",  // cardScraps
    "إزالة المرفق",  // cardAttachRemove
    "تم النسخ",  // cardCopied
    "“%@” أكبر من أن يُرفق (الحد 512 ميغابايت).",  // cardAttachTooLargeFmt
    "وضعه في مربع الرسالة",  // cardHighlightToInput
    "إزالة",  // cardHighlightRemove
    "المرفقات الأخيرة",  // cardRecentAttachments
    "لا قصاصات بعد — اسحب فوق نص لحفظ قصاصة",  // cardNoScraps
    "أفلت للإرفاق",  // cardDropToAttach
    "أفلت للإضافة إلى الرسالة",  // cardDropToInsert
    "تذكّر القصاصات",  // agentScrapRemember
    "مسح الكل",  // agentScrapClearAll
    "مكتوب في الطرفية",  // cardSourceTerminal
    "منطوق",  // cardSourceVoice
    "تعذّر عرض هذه الإجابة.",  // cardPageLoadFailed
    "إظهار بطاقة لإدخال الطرفية",  // agentTerminalOpensCard
    "الرد مباشرةً بعد التنبيهات",  // agentQuickReply
    "اعرف متى ينتهي Claude Code، وواصل العمل بصوتك.",  // agentConnectPromptBody
    "اتصال",  // agentConnectPromptConnect
    "لاحقًا",  // agentConnectPromptLater
    "تم الاتصال. يسري على جلسات Claude Code التي تفتحها من الآن فصاعدًا.",  // agentConnectDone
    "المكوّن الإضافي %@",  // agentPluginFmt
    "جارٍ التحديث",  // agentStatusUpdating
    "تلزم جلسة جديدة",  // agentStatusNewSession
    "تعذّر فتح الإعدادات",  // settingsLinkFailedTitle
    "لا تحتوي سطح المكتب هذا على لوحة إعدادات للميكروفون. تحقّق في إعدادات الصوت (أو pavucontrol) من أن الميكروفون موصول ومفعّل وغير مكتوم.",  // settingsLinkMicrophoneHelp
    "لا يحتوي سطح المكتب هذا على لوحة لإمكانية الوصول. فعّل التقنيات المساعدة في إعدادات سطح المكتب ليتمكن Velmora Qor من قراءة حقل النص النشط.",  // settingsLinkAccessibilityHelp
    "لا يحتوي سطح المكتب هذا على لوحة إعدادات الصوت. اختر جهاز الإدخال في إعدادات الصوت أو pavucontrol، ثم اختره في قائمة Velmora Qor.",  // settingsLinkSoundInputHelp
    "لديك أحدث إصدار",  // updateUpToDate
    "Velmora Qor %@ هو أحدث إصدار متاح.",  // updateUpToDateBodyFmt
    "الإصدار %@ من Velmora Qor متاح",  // updateFoundFmt
    "لديك الإصدار %@. ثبّت الإصدار الجديد من المكان الذي حصلت منه على Velmora Qor.",  // updateFoundBodyFmt
    "لم يُعيَّن مصدر تحديثات لهذا الإصدار",  // updateNoFeed
    "لا يتحقق هذا الإصدار من التحديثات. احصل على الإصدارات الجديدة من المكان الذي ثبّت منه Velmora Qor.",  // updateNoFeedBody
    "فشل التحقق من التحديثات",  // updateCheckFailed
    "تخطّي هذا الإصدار",  // updateSkipVersion
    "ذكّرني لاحقًا",  // updateRemindLater
    "تعذّر تنفيذ %@",  // cmdFailedFmt
    "لا يمكن لهذا الإصدار تنزيل نماذج الصوت. يعثر البحث على نموذج موجود بالفعل على هذا الكمبيوتر.",  // ttsNoDownloadNote
    "لا يمكن تنزيل نموذج الصوت %@ في هذا الإصدار.",  // ttsNoDownloadFmt
    "المحرك غير جاهز: %@",  // statusEngineNotReadyFmt
    "لا تعمل أي خدمة لسلسلة المفاتيح، لذا تُحفظ مفاتيح API في الذاكرة لهذه الجلسة فقط. أدخلها مرة أخرى بعد إعادة التشغيل.",  // keysMemoryOnly
    "لا يتم حفظ مفاتيح API",  // keysMemoryOnlyTitle
    "تم تحميل نموذج واحد",  // loadModelsDoneOne
    "مفتاح الضغط للتحدث: %@",  // pttKeyLabelFmt
    "يتطلب «اضغط للتحدث» سطح مكتب يوفّر اختصارات عامة.",  // pttNeedsGlobalShortcuts
    "%@ الأيمن",  // keyRightFmt
    "%@ الأيسر",  // keyLeftFmt
    "لا يتضمن هذا الإصدار أداة تعرّف على الكلام على الجهاز (Whisper وQwen3-ASR). اختر المحرك السحابي.",  // engineNoOnDeviceRuntime
    "أصوات النظام من espeak-ng. لا توجد في هذا الإصدار أصوات أعلى جودة لإضافتها.",  // agentVoiceGetHintLinux
    "موجودة على هذا الكمبيوتر",  // ttsGroupFoundLinux
    "يعمل على هذا الكمبيوتر فقط. تبقى الإشعارات بصوت النظام حتى يصبح جاهزًا.",  // ttsConfirmBodyLinux
    "فتح متصفح الويب",  // cmdOpenBrowserLinux
    "فتح محرر النصوص",  // cmdOpenTextEditorLinux
    "انقطع الميكروفون أثناء حديثك — يُرجى قول ذلك مرة أخرى.",  // takeLostMicInterrupted
    "تعذّر الوصول إلى خادم السحابة (%@)",  // errCloudUnreachableFmt
    "أعاد الخادم التوجيه إلى %@، وهذا غير مسموح",  // errCloudRedirectRefusedFmt
    "فُقد الإملاء: %@",  // statusTakeFailedFmt
    "تعذّر تحويل إملاء إلى نص",  // takeFailedTitle
    "يحتاج الإملاء إلى خادم تفريغ",  // firstStartCloudTitle
    "لا يحتوي هذا الإصدار على أداة تعرّف على الجهاز: يفرّغ الكلام على خادم متوافق مع OpenAI (أي خادم، حتى المحلي). أدخل عنوان الخادم ومفتاح API في الإعدادات ← السحابة.",  // firstStartCloudBody
    "فتح إعدادات السحابة",  // btnOpenCloudSettings
    "ليس الآن",  // btnNotNow
    "ردّ الخادم بصفحة ويب وليس بنص مفرّغ",  // errCloudWebPage
    "أغلق خادم السحابة الاتصال دون أن يرد",  // errCloudConnectionClosed
    "⚠️ لم يسمح سطح المكتب بالكتابة (أملِ مرة أخرى أو انقر هنا، واسمح بها عندما يسأل سطح المكتب)",  // warnTypingConsent
    "جارٍ تنزيل %@: %@ من %@",  // whisperDownloadingFmt
    "لا يوجد نموذج Whisper: تعذّر الوصول إلى مركز النماذج ولا يوجد نموذج محفوظ. انسخ %@ إلى مجلد جديد داخل %@ ثم اختر Whisper مرة أخرى.",  // whisperNoModelFmt
    "يفتقر هذا المعالج إلى AVX2 الذي يحتاجه التعرّف على الجهاز. اختر المحرك السحابي.",  // whisperCpuUnsupported
    "نموذج Whisper: %@",  // whisperDownloadFailedFmt
    "الإملاء يعمل على هذا الحاسوب",  // firstStartWhisperTitle
    "يجري تنزيل نموذج Whisper %@ (%@) مرة واحدة من مركز النماذج إلى %@. يبدأ الإملاء فور تحميله، وتظهر القائمة مدى التقدم. للتفريغ على خادم بدلًا من ذلك، اختر السحابة ضمن المحرك.",  // firstStartWhisperBodyFmt
    "كلمات أكثر مما يتسع له وقت الحديث",  // takeDroppedSpeechRate
});

}  // namespace qor
