// Swedish interface texts ("sv"): one text per key, in the order of lkey_list.inc.
// Placeholders ("%@", "%d", "%.6f", "%%") match the English text of the same key, in the same order.
#include "settings/ui_strings/ui_texts.h"

namespace qor {

constexpr std::array<std::string_view, kLKeyCount> kUITexts_sv = uiTextsOfEveryKey({
    "Motor",  // menuEngine
    "Språk",  // menuLanguage
    "Mikrofon",  // menuMicSelect
    "Mikrofonkänslighet",  // menuMicSensitivity
    "Testa mikrofonen",  // menuMicTest
    "Systemets utgång",  // menuSystemOutput
    "Svarshastighet",  // menuResponseSpeed
    "Automatisk retur",  // menuAutoEnter
    "Inmatningsmetod",  // menuInputMode
    "Inmatningsutlösare",  // menuInputTrigger
    "Inställningar för anropsord…",  // menuCallwordSettings
    "Användarordlista…",  // menuUserDictionary
    "Ordförråd…",  // menuVocab
    "Öppna vid inloggning",  // menuLaunchAtLogin
    "Senaste fraser",  // menuRecentPhrases
    "Sök efter uppdateringar…",  // menuCheckUpdates
    "Avsluta",  // menuQuit
    "(ingen)",  // menuNone
    "Labb",  // menuLabs
    "Experimentella funktioner — kan ändras utan förvarning",  // menuLabsNotice
    "Realtidshastighet",  // menuSpeedPreset
    "Stabil (standard)",  // rtSpeedStable
    "Snabb",  // rtSpeedFast
    "Snabbast (mer värme/batteri)",  // rtSpeedMax
    "⬆️ Ny version %@ — Uppdatera nu",  // updateAvailableFmt
    "Tryck-och-tala-tangent: %@…",  // menuButtonKeyFmt
    "Kommandoord: %@",  // menuWakeWordFmt
    "Allt på en gång (standard)",  // inputBatch
    "Realtid (beta)",  // inputRealtimeBeta
    "Alltid på",  // triggerAlways
    "Tryck och tala",  // triggerButton
    "Anropsord",  // triggerCallword
    "Snabb (1 s) — kvick",  // speedFast
    "Medel (2 s)",  // speedMedium
    "Långsam (3 s) — lugnt tal",  // speedSlow
    "Av",  // enterOff
    "Direkt",  // enterImmediate
    "%@ s",  // secondsFmt
    "Automatisk retur i ”%@”",  // enterAppFmt
    "Anpassad…",  // enterCustom
    "Anpassad… (%@)",  // enterCustomFmt
    "Anpassad fördröjning för automatisk retur",  // enterCustomTitle
    "Ange en fördröjning mellan 0,0 och 10,0 sekunder (decimaler tillåtna, t.ex. 1,5).",  // enterCustomBody
    "Ange ett tal mellan 0,0 och 10,0 sekunder.",  // errEnterRange
    "Läser in modell…",  // statusLoading
    "Vilar",  // statusIdle
    "Lyssnar…",  // statusListening
    "Bearbetar…",  // statusProcessing
    "⏳ Läser in modell %d%%…",  // statusLoadingPctFmt
    "Inmatningssession aktiv (anropsord)",  // statusSessionActive
    "🎧 Byter mikrofon…",  // statusDeviceSwitching
    "⏳ Kommer ikapp…",  // statusCatchingUp
    "⚠️ Mikrofonbehörighet krävs",  // warnMicPermission
    "⚠️ Hjälpmedelsbehörighet krävs (klicka för att öppna Inställningar)",  // warnAccessibility
    "⚠️ Mikrofonen är tyst — kontrollera ingångsenheten",  // warnSilence
    "⚠️ Anslutningen till mikrofonen misslyckades",  // warnAudioFailure
    "⚠️ Fäst mikrofon tyst → använder %@",  // warnPinnedFallbackFmt
    "Nu ställer vi in behörigheterna",  // permTitle
    "Se hur din integritet skyddas",  // permPrivacyLink
    "Mikrofon",  // permMicTitle
    "Behövs för att höra din röst och göra om den till text.",  // permMicDesc
    "Hjälpmedel",  // permAxTitle
    "Behövs för att skriva in den transkriberade texten i valfri app.",  // permAxDesc
    "Tillåten",  // permAllowed
    "Tillåt",  // permAllow
    "Fortsätt",  // permContinue
    "Behörigheter…",  // permMenuItem
    "Det här språket blir mer exakt med Whisper-motorn",  // engineHintTitle
    "För det här språket känner Whisper-motorn oftast igen tal mer exakt än Qwen3. Du kan byta tillbaka när som helst.",  // engineHintBody
    "Byt till Whisper",  // engineHintSwitch
    "Behåll Qwen3",  // engineHintKeep
    "Auto",  // sensAuto
    "Låg (1x) — nära",  // sensLow
    "Medel (3x)",  // sensMedium
    "Hög (5x)",  // sensHigh
    "Mycket hög (10x) — långt bort",  // sensVeryHigh
    "OK",  // btnOK
    "Avbryt",  // btnCancel
    "Spara",  // btnSave
    "Verkställ",  // btnApply
    "Använd",  // btnUse
    "Stäng",  // btnClose
    "Systemstandard",  // micSystemDefault
    "🔄 Uppdatera",  // micRefresh
    "Resultat av mikrofontest",  // micTestResult
    "RMS-nivå: %.6f\nRekommenderad känslighet: %@",  // micTestResultBodyFmt
    "Mikrofontestet misslyckades",  // micTestFailed
    "Kontrollera din mikrofon.",  // micTestFailedBody
    "Kommandoord",  // wakeTitle
    "Säg det här ordet före ett röstkommando, t.ex. ”Dator, höj volymen”.",  // wakeBody
    "Dator",  // wakeDefaultPlaceholder
    "Kan inte spara",  // wakeCantSave
    "Kommandoordet måste ha minst 1 tecken.",  // wakeCantSaveBody
    "Användarordlista",  // dictTitle
    "Ersättningar som tillämpas efter diktering. En per rad:  fel -> rätt",  // dictBody
    "Kopiera",  // menuRecentCopy
    "Skapa ersättningsregel…",  // menuRecentMakeRule
    "Skapa ersättningsregel",  // dictRuleTitle
    "Ange den felaktiga stavningen och den rätta. Behåll bara den del som var fel i det övre fältet.",  // dictRuleBody
    "Felaktig stavning",  // dictRuleFromPlaceholder
    "Rätt stavning",  // dictRuleToPlaceholder
    "För långa regler matchar sällan. Behåll bara den del som var fel.",  // dictRuleTooLong
    "📖 %@ → %@",  // dictVoiceAddedFmt
    "⚠️ För kort för att registreras (2+ tecken)",  // dictVoiceTooShort
    "⚠️ För långt för att registreras",  // dictVoiceTooLong
    "⚠️ Ersättningstext saknas, inte registrerad",  // dictVoiceEmptyTo
    "Ordförråd",  // vocabTitle
    "Ordförråd — egennamn och termer som hjälper igenkänningen. Ett ord eller namn per rad.",  // vocabHint
    "Ersättningar — rätta felstavningar. En per rad:  fel -> rätt",  // replHint
    "För många ord i ordförrådet kan sänka precisionen. Håll dig till ungefär 30 eller färre.",  // vocabTooMany
    "# Ord som appen ofta hör fel — ett per rad.\n# Rader som börjar med # ignoreras. Exempel:\n# Velmora\n# Kubernetes\n# Dr. Nguyen",  // vocabExample
    "# Format:  fel -> rätt   (en per rad)\n# Tillämpas automatiskt efter diktering. Exempel:\n# vel mo ra -> Velmora\n# q1 -> Qwen",  // replExample
    "Den här motorn använder inte ordförrådet vid igenkänning. Ersättningar tillämpas ändå.",  // vocabHintUnsupported
    "Tryck-och-tala-tangent",  // pttTitle
    "Tryck på den tangent du vill använda. En modifierare ensam (höger ⌘, höger ⌥, Fn…) eller modifierare+tangent (t.ex. ⌥Mellanslag).\nEn vanlig tangent ensam godtas inte (krockar med skrivandet).\n\nNuvarande: %@",  // pttBodyFmt
    "⌨︎ Väntar… tryck på en tangent",  // pttWaiting
    "Vald: %@",  // pttSelectedFmt
    "En vanlig tangent ensam är inte tillåten — tryck på den med en modifierare",  // pttPlainKeyBlocked
    "Kombinationen är reserverad av systemet — tryck på en annan tangent",  // pttReservedBlocked
    "Standard (höger ⌘)",  // pttDefaultRightCmd
    "Inställningar för anropsord",  // callTitle
    "Säg startordet för att börja skriva och stoppordet för att sluta. Skrivandet stoppas också efter tystnadsgränsen.",  // callBody
    "Startord",  // callStartLabel
    "Stoppa efter tystnad (s)",  // callStopTimeoutLabel
    "Moln (min API-nyckel)",  // cloudTitle
    "Om du slår på detta skickas ditt ljud till den valda leverantören (t.ex. OpenAI, Groq). API-kostnaderna står du för.\n\nDin API-nyckel sparas bara i den här Macens nyckelring och skickas aldrig till Velmora (det finns ingen server). Ljudet går direkt till den leverantör du väljer.",  // cloudConsentBody
    "API-nyckel",  // cloudKeyLabel
    "Den sparade nyckeln behålls — skriv en ny för att ersätta den (sk-...)",  // cloudKeyKeep
    "sk-...",  // cloudKeyPlaceholder
    "Server-URL (OpenAI-kompatibel — https krävs, http bara för lokal server)",  // cloudURLLabel
    "Modell",  // cloudModelLabel
    "Radera nyckel · Stäng av",  // cloudDeleteDisable
    "Kontrollera server-URL:en",  // cloudURLInvalidTitle
    "URL:en är ogiltig.",  // cloudURLInvalidBody
    "Nyckeln kunde inte sparas",  // cloudKeySaveFailTitle
    "Det gick inte att spara i nyckelringen. Försök igen.",  // cloudKeySaveFailBody
    "Nyckeln innehåller styrtecken (som radbrytning eller tabb). Klistra bara in nyckeln.",  // cloudKeyControlCharsBody
    "Ange en API-nyckel",  // cloudKeyNeededTitle
    "Transkribering i molnet kräver en API-nyckel från en leverantör.",  // cloudKeyNeededBody
    "URL-formatet är ogiltigt",  // errURLMalformed
    "Ange bara adressen i server-URL:en. Lägg nyckeln i fältet API-nyckel.",  // errURLQueryUserinfo
    "Av säkerhetsskäl tillåts bara https (utom för lokala servrar)",  // errHTTPSOnly
    "Ingen API-nyckel har angetts",  // errNoKey
    "Serverns URL är ogiltig",  // errServerURLBad
    "Nyckeln är ogiltig",  // errUnauthorized
    "Transkriberingen i molnet misslyckades (HTTP %d)",  // errHTTPFmt
    "Svaret från molnet var tomt",  // errEmptyResponse
    "Höj volymen",  // cmdVolUp
    "Sänk volymen",  // cmdVolDown
    "Ljud av",  // cmdMute
    "Ställ in volym",  // cmdVolSet
    "Volym %@",  // cmdVolSetArgFmt
    "Öka ljusstyrkan",  // cmdBrightUp
    "Minska ljusstyrkan",  // cmdBrightDown
    "Skärmbild",  // cmdScreenshot
    "Skärmbild av område",  // cmdScreenshotRegion
    "Öppna Finder",  // cmdFinderOpen
    "Ny mapp",  // cmdNewFolder
    "Lås skärmen",  // cmdLockScreen
    "Växla mörkt läge",  // cmdDarkMode
    "Öppna Siri",  // cmdSiri
    "Kör genväg",  // cmdShortcutRun
    "Genväg: %@",  // cmdShortcutRunArgFmt
    "Registrerade %@",  // cmdNavRegisterArgFmt
    "Gå till %@",  // cmdNavGotoArgFmt
    "Öppna app",  // cmdAppLaunch
    "Öppna %@",  // cmdAppLaunchArgFmt
    "Avsluta app",  // cmdAppQuit
    "Avsluta %@",  // cmdAppQuitArgFmt
    "Byt app",  // cmdAppSwitch
    "Byt till %@",  // cmdAppSwitchArgFmt
    "Röstkommando",  // notifCommandTitle
    "Du skrev efter dikteringen, så kommandot kördes inte. Hört: ”%@”",  // commandNotRunFmt
    "Inställningar…",  // settingsMenuItem
    "Inställningar för Velmora",  // settingsTitle
    "Allmänt",  // tabGeneral
    "Inmatning",  // tabInput
    "Ordförråd och ersättningar",  // tabVocab
    "Moln",  // tabCloud
    "AI-putsning",  // tabPolish
    "Behörigheter",  // tabPermissions
    "Undantagna appar",  // tabExcluded
    "[Labb] %@",  // labsTabPrefixFmt
    "Motor, språk, start och uppdateringar.",  // settingsDescGeneral
    "Hur Velmora lyssnar, skriver och använder din mikrofon.",  // settingsDescInput
    "Lär Velmora namn och termer, och rätta ord som den ofta får fel.",  // settingsDescVocab
    "Den åtkomst Velmora behöver för att höra dig och skriva åt dig.",  // settingsDescPermissions
    "Transkribera på en OpenAI-kompatibel server med din egen API-nyckel.",  // settingsDescCloud
    "Låt en AI-modell snygga till den färdiga texten innan den skrivs.",  // settingsDescPolish
    "Appar där dikterad text aldrig skrivs.",  // settingsDescExcluded
    "Hoppa till sparade fönster och flikar med rösten.",  // settingsDescNav
    "Igenkänning",  // settingsGroupRecognition
    "App",  // settingsGroupApp
    "Lyssning",  // settingsGroupListening
    "Skrivande",  // settingsGroupTyping
    "Mikrofon",  // settingsGroupMic
    "Appens språk",  // settingsAppLanguage
    "Följer systemet (%@)",  // settingsFollowsSystemFmt
    "Kommandoord",  // settingsWakeLabel
    "Stoppord",  // settingsStopWord
    "Spela in tangent…",  // settingsRecordKey
    "Om",  // settingsGroupAbout
    "Version",  // settingsVersion
    "Om Velmora…",  // settingsAboutButton
    "Spara röstdata lokalt",  // settingsVoiceArchive
    "Tystnadsgräns (s)",  // settingsCallTimeout
    "Direktförhandsvisning",  // settingsLivePreview
    "Position",  // settingsPreviewPosition
    "Textstorlek",  // settingsPreviewFontSize
    "Nederst på skärmen",  // previewPosScreenBottom
    "Överst på skärmen",  // previewPosScreenTop
    "Nederst i fönstret",  // previewPosWindowBottom
    "Under markören",  // previewPosCaret
    "Liten",  // previewSizeSmall
    "Medel",  // previewSizeMedium
    "Stor",  // previewSizeLarge
    "Extra stor",  // previewSizeXLarge
    "Så här ser det ut",  // previewSample
    "Förhandsvisning",  // settingsGroupPreview
    "Textkontrast",  // settingsPreviewContrast
    "Glasets opacitet",  // settingsPreviewOpacity
    "Kontur",  // previewContrastOutline
    "Band",  // previewContrastBand
    "Ingen",  // previewContrastPlain
    "Genomskinlig",  // previewOpacityClear
    "Lätt",  // previewOpacityLight
    "Medel",  // previewOpacityMedium
    "Stark",  // previewOpacityStrong
    "Skärm",  // settingsPreviewScreen
    "Skärmen med pekaren",  // previewScreenAuto
    "Huvudskärm",  // previewScreenPrimary
    "Status",  // settingsStatus
    "Molnmotor används",  // settingsCloudActive
    "Används inte",  // settingsCloudInactive
    "Ljudenheter",  // settingsAudioAdvanced
    "Ingångsenhet",  // settingsInputDevice
    "Reservingång (om den första är tyst)",  // settingsInputFallback
    "Förstahandsval",  // micPrimary
    "Andrahandsval (om det första inte fungerar)",  // micBackup
    "Ingen (systemstandard)",  // micBackupNone
    "Byt plats 1:a ↔ 2:a",  // micSwap
    "Används nu: %@",  // micInUseFmt
    "Utgångsenhet",  // settingsOutputDevice
    "Gäller bara Velmoras ljudeffekter, inte systemets utgång.",  // settingsOutputDeviceHint
    "Undantagna appar",  // excludedTitle
    "När någon av de här apparna är längst fram skrivs dikteringen inte in — så hamnar ditt tal inte i fel fönster. Röstkommandon fungerar ändå.",  // excludedHint
    "Lägg till app…",  // excludedAdd
    "Ta bort",  // excludedRemove
    "Inga appar tillagda",  // excludedEmpty
    "Diktering pausad (undantagen app)",  // excludedPaused
    "Navigering",  // tabNav
    "Säg ”registrera det här fönstret som <namn>” för att spara det aktuella fönstret, och sedan ”gå till <namn>” för att byta tillbaka till det med rösten. Fungerar med appfönster.",  // navHint
    "Inga mål registrerade än",  // navEmpty
    "Ta bort",  // navRemove
    "App",  // navKindApp
    "Fönster",  // navKindWindow
    "Terminalflik",  // navKindTab
    "tmux-fönster (valfritt)",  // navTmuxPlaceholder
    "Navigering till KakaoTalk-chattar (experimentell)",  // navKakaoToggle
    "Experimentell: beteendet kan ändras när KakaoTalk uppdateras.",  // navKakaoInfo
    "%@ — fortsätt prata för att skriva",  // cmdKakaoOpenArgFmt
    "Redigera…",  // navEditRow
    "Lägg till",  // navAddButton
    "Redigera mål",  // navEditTitle
    "Lägg till mål",  // navAddTitle
    "Namn",  // navFieldName
    "Typ",  // navFieldKind
    "App",  // navFieldApp
    "Fönstertitel",  // navFieldParamWindow
    "Fliktitel",  // navFieldParamTab
    "tmux-fönster",  // navFieldTmux
    "Ange manuellt…",  // navManualBundle
    "Bundle-ID",  // navManualBundlePlaceholder
    "Fånga igen från aktuellt fönster",  // navCapture
    "Klicka på fönstret du vill gå till… %d",  // navCaptureCountdownFmt
    "Fångsten är klar",  // navCaptureDone
    "Fångsten misslyckades",  // navCaptureFail
    "Ett annat mål heter redan ”%@”.",  // navNameTakenFmt
    "Använd AI-putsning",  // polishEnable
    "Den färdiga transkriptionen skickas med din egen API-nyckel direkt till leverantören (inte via oss) och putsas innan den skrivs. Om det misslyckas skrivs originaltexten som den är. Nyckeln sparas bara i nyckelringen.",  // polishConsentBody
    "Av vid inmatning i realtid (redan skrivet direkt)",  // polishRealtimeNotice
    "Grammatik",  // polishPresetGrammar
    "Formatering",  // polishPresetFormat
    "Översätt till engelska",  // polishPresetTranslate
    "Anpassad",  // polishPresetCustom
    "Anpassad prompt",  // polishCustomLabel
    "t.ex. Skriv om som ett artigt affärsmejl",  // polishCustomPlaceholder
    "Använder molnnyckeln för transkribering",  // polishKeyFallback
    "Läs in modeller",  // loadModels
    "Läser in…",  // loadModelsLoading
    "Det gick inte att läsa in modeller: %@",  // loadModelsFailFmt
    "Inga modeller hittades",  // loadModelsEmpty
    "Läste in %d modeller",  // loadModelsDoneFmt
    "HTTP %d",  // loadModelsHTTPFmt
    "Nätverksfel",  // loadModelsNetwork
    "En annan app kom fram medan du dikterade: resten finns i urklippet.",  // typingTargetChanged
    "Om du slår på detta skickas ditt ljud till den valda leverantören (t.ex. OpenAI, Groq). API-kostnaderna står du för.\n\nDin API-nyckel sparas bara i den här datorns nyckelring (Secret Service) och skickas aldrig till Velmora (det finns ingen server). Ljudet går direkt till den leverantör du väljer.",  // cloudConsentBodyLinux
    "Den färdiga transkriptionen skickas med din egen API-nyckel direkt till leverantören (inte via oss) och putsas innan den skrivs. Om det misslyckas skrivs originaltexten som den är. Nyckeln sparas bara i nyckelringen (Secret Service).",  // polishConsentBodyLinux
    "Det gick inte att spara i nyckelringen. Försök igen.",  // cloudKeySaveFailBodyLinux
    "Tryck på den tangent du vill använda. En modifierare ensam (höger Super, höger Alt, höger Ctrl…) eller modifierare+tangent (t.ex. Alt+Mellanslag).\nEn vanlig tangent ensam godtas inte (krockar med skrivandet).\n\nNuvarande: %@",  // pttBodyLinuxFmt
    "Standard (%@)",  // pttDefaultKeyFmt
    "Super",  // keySuper
    "Alt",  // keyAlt
    "Ctrl",  // keyCtrl
    "Skift",  // keyShift
    "%@ är klar. %@",  // agentDoneFmt
    "%@ behöver din uppmärksamhet.",  // agentNeedsInputFmt
    "%@ ber om tillåtelse: %@. Tillåta?",  // agentPermAskFmt
    "Tillåtet.",  // agentPermAllowed
    "Nekat.",  // agentPermDenied
    "Inget tydligt svar. Titta i terminalen.",  // agentPermNoAnswer
    "Codex är klar. %@",  // codexDoneFmt
    "Skickat till Codex.",  // codexSent
    "Codex är inte installerat. Installera Codex-CLI:t först.",  // codexNotFound
    "Codex-uppgiften misslyckades.",  // codexFailed
    "Vad ska Codex göra?",  // codexEmptyTask
    "Väntar på ditt talade svar",  // agentWaitingTooltip
    "Agenter",  // tabAgent
    "Hör när kodagenter blir klara och svara dem med rösten.",  // settingsDescAgent
    "Agentfjärrstyrning",  // agentEnable
    "Läs upp klara uppgifter",  // agentAnnounce
    "Tillåt eller neka med rösten",  // agentVoicePermission
    "Väntetid för svar",  // agentPermTimeout
    "Anslut till Claude Code",  // agentConnectClaude
    "Koppla från",  // agentDisconnectClaude
    "Ansluten",  // agentStatusConnected
    "Inte ansluten",  // agentStatusNotConnected
    "Det gick inte att uppdatera inställningarna för Claude Code: %@",  // agentConnectFailFmt
    "Hooks är anslutna, men röstverktygen (MCP) kunde inte registreras eftersom kommandot claude inte hittades.",  // agentMcpFailed
    "Röstkommandot ”Codex, …”",  // agentCodexEnable
    "Codex-mapp",  // agentCodexFolder
    "Välj…",  // agentChooseFolder
    "Röst för aviseringar",  // agentVoice
    "Automatisk (bästa rösten)",  // agentVoiceAuto
    "Premium",  // agentVoicePremium
    "Förbättrad",  // agentVoiceEnhanced
    "Gratis röster av hög kvalitet: Systeminställningar > Hjälpmedel > Talat innehåll",  // agentVoiceGetHint
    "Jag läser upp dina aviseringar med den här rösten.",  // agentVoiceSample
    "Fras när klar",  // agentDonePhrase
    "Fras vid uppmärksamhet",  // agentNeedsPhrase
    "Standard",  // agentPhraseReset
    "{project} projektnamn · {result} resultat · {request} begäran. Tomt = standard.",  // agentPhraseHint
    "Talad sammanfattning",  // agentSumStyle
    "Slutsats på en rad",  // agentSumOneLine
    "Slutsats + mina uppgifter",  // agentSumActions
    "Två eller tre meningar",  // agentSumBrief
    "Skriv själv",  // agentSumCustom
    "Instruktion för sammanfattning",  // agentSumCustomRow
    "t.ex. Säg om testerna gick igenom, sedan nästa steg",  // agentSumCustomPlaceholder
    "Längd",  // agentSumLength
    "Kort",  // agentSumShort
    "Medel",  // agentSumNormal
    "Lång",  // agentSumLong
    "Säg projektnamnet först",  // agentSumProjectFirst
    "Instruktion till sessionen",  // agentSumPreview
    "Hittade på den här Macen",  // ttsGroupFound
    "Systemröster",  // ttsGroupSystem
    "Nedladdningsbara röster",  // ttsGroupModels
    "Kvinna %@",  // ttsFemaleFmt
    "Man %@",  // ttsMaleFmt
    "hög kvalitet",  // ttsHighQuality
    "laddar ned %@",  // ttsDownloadingFmt
    "fel",  // ttsFailed
    "klar att använda",  // ttsReadyHere
    "Server hittad: %@",  // ttsServerFoundFmt
    "systemröst för det här språket",  // ttsSystemOnlyLang
    "Lyssna",  // ttsPreview
    "Ladda ned (%@)",  // ttsDownloadFmt
    "Radera (%@)",  // ttsDeleteFmt
    "Avbryt",  // ttsCancel
    "Sök igen",  // ttsRescan
    "Söker",  // ttsScanning
    "Röstmodell",  // ttsModelRow
    "Ladda ned röstmodellen %@ (%@)?",  // ttsConfirmFmt
    "Den körs bara på den här Macen. Aviseringar använder systemrösten tills den är klar.",  // ttsConfirmBody
    "Svarskort",  // agentAnswerCard
    "Stäng automatiskt",  // agentAutoClose
    "Av",  // agentAutoCloseOff
    "%@ min",  // agentMinutesFmt
    "Senaste svar",  // menuRecentAnswers
    "Kopiera original",  // cardCopy
    "Fäll ihop",  // cardCollapse
    "Fäll ut",  // cardExpand
    "Stäng",  // cardClose
    "Tysta aviseringar från den här mappen",  // cardMuteFolder
    "Slå på aviseringar från den här mappen igen",  // cardUnmuteFolder
    "Claude Code (kommandot claude) hittades inte. Installera det och försök igen.",  // agentClaudeNotFound
    "Pluginen i Velmora saknas. Installera om Velmora.",  // agentPluginBundleMissing
    "Flytta Velmora till mappen Program, öppna den igen och anslut sedan.",  // agentMoveToApplications
    "Tala för att skicka",  // cardReplySpeak
    "Arbetar",  // cardReplyWorking
    "Vilar",  // cardReplyResting
    "Klicka och tala för att fortsätta den här sessionen",  // cardReplyHint
    "Svara från kort",  // agentCardReply
    "Väntetid för svar",  // agentCardReplyWait
    "Klar",  // cardStateDone
    "Lyssnar",  // cardStateListening
    "Skickat",  // cardStateSent
    "Korttext",  // agentCardText
    "Korttema",  // agentCardTheme
    "Auto",  // cardThemeAuto
    "Ljust",  // cardThemeLight
    "Mörkt",  // cardThemeDark
    "Terminalgrönt",  // cardThemeTerminal
    "Solarized",  // cardThemeSolarized
    "System",  // cardFontSystem
    "Monospace (SF Mono)",  // cardFontMono
    "Rad %@",  // cardLineFmt
    "Bakgrundens opacitet",  // cardOpacity
    "Återställ kortets position",  // cardResetPlacement
    "Lyssna när pekaren vilar",  // agentCardHoverListen
    "Skickar",  // cardStateSending
    "Lägg till",  // cardStateAppend
    "Arbetar — skickas vid nästa steg",  // cardAppendPending
    "Levererat",  // cardAppendDelivered
    "Nya meddelanden",  // cardNewMessages
    "Sessionens terminal är okänd: ett svar går tillbaka via dess Stop-hook, och agenten läser det som hook-återkoppling, inte som din prompt.",  // cardReplyHookOnly
    "Vilar, så den kan inte ta emot dina ord",  // cardRestingTip
    "Dra för att flytta",  // cardGripTip
    "Meddelande",  // cardInputPlaceholder
    "Vilar, så den kan inte skicka",  // cardRestingCantSend
    "Klipp",  // cardScraps
    "Ta bort bilaga",  // cardAttachRemove
    "Kopierat",  // cardCopied
    "”%@” är för stor för att bifogas (högst 512 MB).",  // cardAttachTooLargeFmt
    "Lägg i meddelanderutan",  // cardHighlightToInput
    "Ta bort",  // cardHighlightRemove
    "Senaste bilagor",  // cardRecentAttachments
    "Inga klipp än — dra över text för att spara ett",  // cardNoScraps
    "Släpp för att bifoga",  // cardDropToAttach
    "Släpp för att lägga till i meddelandet",  // cardDropToInsert
    "Kom ihåg klipp",  // agentScrapRemember
    "Rensa allt",  // agentScrapClearAll
    "Skrivet i terminalen",  // cardSourceTerminal
    "Talat",  // cardSourceVoice
    "Det gick inte att visa det här svaret.",  // cardPageLoadFailed
    "Visa kort för inmatning i terminalen",  // agentTerminalOpensCard
    "Svara direkt efter aviseringar",  // agentQuickReply
    "Få veta när Claude Code är klar, och fortsätt med rösten.",  // agentConnectPromptBody
    "Anslut",  // agentConnectPromptConnect
    "Senare",  // agentConnectPromptLater
    "Ansluten. Gäller Claude Code-sessioner som du öppnar från och med nu.",  // agentConnectDone
    "plugin %@",  // agentPluginFmt
    "Uppdaterar",  // agentStatusUpdating
    "ny session behövs",  // agentStatusNewSession
    "Inställningarna kunde inte öppnas",  // settingsLinkFailedTitle
    "Skrivbordet har ingen inställningspanel för mikrofonen. Kontrollera i ljudinställningarna (eller pavucontrol) att mikrofonen är ansluten, påslagen och inte ljudlös.",  // settingsLinkMicrophoneHelp
    "Skrivbordet har ingen panel för hjälpmedel. Slå på hjälpmedelsteknik i skrivbordets inställningar så att Velmora Qor kan läsa det aktiva textfältet.",  // settingsLinkAccessibilityHelp
    "Skrivbordet har ingen ljudpanel. Välj indataenheten i ljudinställningarna eller pavucontrol och sedan i menyn i Velmora Qor.",  // settingsLinkSoundInputHelp
    "Du har den senaste versionen",  // updateUpToDate
    "Velmora Qor %@ är den senaste versionen.",  // updateUpToDateBodyFmt
    "Velmora Qor %@ finns tillgänglig",  // updateFoundFmt
    "Du har version %@. Installera den nya versionen där du fick Velmora Qor.",  // updateFoundBodyFmt
    "Det här bygget har inget uppdateringsflöde",  // updateNoFeed
    "Det här bygget söker inte efter uppdateringar. Hämta nya versioner där du installerade Velmora Qor.",  // updateNoFeedBody
    "Sökningen efter uppdateringar misslyckades",  // updateCheckFailed
    "Hoppa över den här versionen",  // updateSkipVersion
    "Påminn mig senare",  // updateRemindLater
    "%@ fungerade inte",  // cmdFailedFmt
    "Den här versionen kan inte hämta röstmodeller. Sökningen hittar en modell som redan finns på datorn.",  // ttsNoDownloadNote
    "Röstmodellen %@ kan inte hämtas i den här versionen.",  // ttsNoDownloadFmt
    "Motorn är inte redo: %@",  // statusEngineNotReadyFmt
    "Ingen nyckelringstjänst körs, så API-nycklar sparas bara i minnet under den här körningen. Ange dem igen efter en omstart.",  // keysMemoryOnly
    "API-nycklar sparas inte",  // keysMemoryOnlyTitle
    "Läste in 1 modell",  // loadModelsDoneOne
    "Tryck-och-tala-tangent: %@",  // pttKeyLabelFmt
    "Tryck och tala kräver en skrivbordsmiljö som erbjuder globala kortkommandon.",  // pttNeedsGlobalShortcuts
    "Höger %@",  // keyRightFmt
    "Vänster %@",  // keyLeftFmt
    "Den här versionen har ingen taligenkänning på enheten (Whisper, Qwen3-ASR). Välj molnmotorn.",  // engineNoOnDeviceRuntime
    "Systemrösterna kommer från espeak-ng. Den här versionen har inga röster av högre kvalitet att lägga till.",  // agentVoiceGetHintLinux
    "Hittade på den här datorn",  // ttsGroupFoundLinux
    "Den körs bara på den här datorn. Aviseringar använder systemrösten tills den är klar.",  // ttsConfirmBodyLinux
    "Öppna webbläsaren",  // cmdOpenBrowserLinux
    "Öppna textredigeraren",  // cmdOpenTextEditorLinux
    "Mikrofonen föll bort medan du talade – säg det igen.",  // takeLostMicInterrupted
    "Det gick inte att nå molnservern (%@)",  // errCloudUnreachableFmt
    "Servern omdirigerade till %@, vilket inte är tillåtet",  // errCloudRedirectRefusedFmt
    "Diktering förlorad: %@",  // statusTakeFailedFmt
    "En diktering kunde inte transkriberas",  // takeFailedTitle
    "Diktering behöver en transkriptionsserver",  // firstStartCloudTitle
    "Den här versionen har ingen igenkänning på enheten: den transkriberar på en OpenAI-kompatibel server (vilken som helst, även en lokal). Ange serverns adress och en API-nyckel under Inställningar → Moln.",  // firstStartCloudBody
    "Öppna molninställningar",  // btnOpenCloudSettings
    "Inte nu",  // btnNotNow
    "Servern svarade med en webbsida, inte med en transkription",  // errCloudWebPage
    "Molnservern stängde anslutningen utan att svara",  // errCloudConnectionClosed
    "⚠️ Skrivbordet tillät inte inmatning (diktera igen eller klicka här, och tillåt det när skrivbordet frågar)",  // warnTypingConsent
    "Hämtar %@: %@ av %@",  // whisperDownloadingFmt
    "Ingen Whisper-modell: modellhubben går inte att nå och ingen är sparad. Kopiera %@ till en ny mapp i %@ och välj sedan Whisper igen.",  // whisperNoModelFmt
    "Den här processorn saknar AVX2, som igenkänningen på enheten behöver. Välj molnmotorn.",  // whisperCpuUnsupported
    "Whisper-modell: %@",  // whisperDownloadFailedFmt
    "Dikteringen körs på den här datorn",  // firstStartWhisperTitle
    "Whisper-modellen %@ (%@) hämtas en gång från modellhubben till %@. Dikteringen börjar så snart den är inläst; menyn visar förloppet. Välj Moln under Motor för att transkribera på en server i stället.",  // firstStartWhisperBodyFmt
    "Fler ord än vad som ryms på taltiden",  // takeDroppedSpeechRate
});

}  // namespace qor
