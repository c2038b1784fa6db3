// Dutch interface texts ("nl"): one text per key, in the order of lkey_list.inc.
// Placeholders ("%@", "%d", "%.6f", "%%") match the English text of the same key, in the same order.
#include "settings/ui_strings/ui_texts.h"

namespace qor {

// Builds the Dutch text table at compile time, passing one braced list through uiTextsOfEveryKey
// into a constant array of kLKeyCount views. An entry's position alone ties it to its key: the
// trailing key names are comments the compiler ignores, so two swapped lines still compile and
// show the wrong text. Equal texts therefore keep separate entries, as "Microfoon" does for
// menuMicSelect, permMicTitle and settingsGroupMic. The views point at string literals, which live
// for the whole program, so nothing is copied or freed. Where a text repeats "%@", as
// whisperDownloadingFmt does three times, rewording must not change which value lands in which
// slot.
constexpr std::array<std::string_view, kLKeyCount> kUITexts_nl = uiTextsOfEveryKey({
    "Engine",  // menuEngine
    "Taal",  // menuLanguage
    "Microfoon",  // menuMicSelect
    "Microfoongevoeligheid",  // menuMicSensitivity
    "Microfoon testen",  // menuMicTest
    "Systeemuitvoer",  // menuSystemOutput
    "Reactiesnelheid",  // menuResponseSpeed
    "Automatisch Enter",  // menuAutoEnter
    "Invoermethode",  // menuInputMode
    "Invoertrigger",  // menuInputTrigger
    "Instellingen roepwoord…",  // menuCallwordSettings
    "Gebruikerswoordenboek…",  // menuUserDictionary
    "Woordenlijst…",  // menuVocab
    "Openen bij inloggen",  // menuLaunchAtLogin
    "Recente zinnen",  // menuRecentPhrases
    "Zoek naar updates…",  // menuCheckUpdates
    "Stop",  // menuQuit
    "(geen)",  // menuNone
    "Labs",  // menuLabs
    "Experimentele functies — kunnen zonder aankondiging veranderen",  // menuLabsNotice
    "Realtime snelheid",  // menuSpeedPreset
    "Stabiel (standaard)",  // rtSpeedStable
    "Snel",  // rtSpeedFast
    "Snelst (meer warmte/batterijverbruik)",  // rtSpeedMax
    "⬆️ Nieuwe versie %@ — Nu bijwerken",  // updateAvailableFmt
    "Push-to-talk-toets: %@…",  // menuButtonKeyFmt
    "Commandowoord: %@",  // menuWakeWordFmt
    "Alles tegelijk (standaard)",  // inputBatch
    "Realtime (bèta)",  // inputRealtimeBeta
    "Altijd aan",  // triggerAlways
    "Push-to-talk",  // triggerButton
    "Roepwoord",  // triggerCallword
    "Snel (1 s) — vlot",  // speedFast
    "Gemiddeld (2 s)",  // speedMedium
    "Langzaam (3 s) — rustig spreken",  // speedSlow
    "Uit",  // enterOff
    "Direct",  // enterImmediate
    "%@ s",  // secondsFmt
    "Automatisch Enter in “%@”",  // enterAppFmt
    "Aangepast…",  // enterCustom
    "Aangepast… (%@)",  // enterCustomFmt
    "Aangepaste vertraging voor automatisch Enter",  // enterCustomTitle
    "Voer een vertraging in tussen 0,0 en 10,0 seconden (decimalen toegestaan, bijv. 1,5).",  // enterCustomBody
    "Voer een getal in tussen 0,0 en 10,0 seconden.",  // errEnterRange
    "Model laden…",  // statusLoading
    "Inactief",  // statusIdle
    "Luisteren…",  // statusListening
    "Verwerken…",  // statusProcessing
    "⏳ Model laden %d%%…",  // statusLoadingPctFmt
    "Invoersessie actief (roepwoord)",  // statusSessionActive
    "🎧 Microfoon wisselen…",  // statusDeviceSwitching
    "⏳ Bijwerken…",  // statusCatchingUp
    "⚠️ Microfoontoestemming nodig",  // warnMicPermission
    "⚠️ Toegankelijkheidstoestemming nodig (klik om Instellingen te openen)",  // warnAccessibility
    "⚠️ Microfoon stil — controleer het invoerapparaat",  // warnSilence
    "⚠️ Verbinding met microfoon mislukt",  // warnAudioFailure
    "⚠️ Vastgezette microfoon stil → %@ wordt gebruikt",  // warnPinnedFallbackFmt
    "Laten we de toestemmingen instellen",  // permTitle
    "Bekijk hoe je privacy wordt beschermd",  // permPrivacyLink
    "Microfoon",  // permMicTitle
    "Nodig om je stem te horen en in tekst om te zetten.",  // permMicDesc
    "Toegankelijkheid",  // permAxTitle
    "Nodig om de uitgeschreven tekst in elke app te typen.",  // permAxDesc
    "Toegestaan",  // permAllowed
    "Sta toe",  // permAllow
    "Ga door",  // permContinue
    "Toestemmingen…",  // permMenuItem
    "Deze taal is nauwkeuriger met de Whisper-engine",  // engineHintTitle
    "Voor deze taal herkent de Whisper-engine spraak meestal nauwkeuriger dan Qwen3. Je kunt altijd terugschakelen.",  // engineHintBody
    "Overschakelen naar Whisper",  // engineHintSwitch
    "Qwen3 behouden",  // engineHintKeep
    "Automatisch",  // sensAuto
    "Laag (1x) — dichtbij",  // sensLow
    "Gemiddeld (3x)",  // sensMedium
    "Hoog (5x)",  // sensHigh
    "Zeer hoog (10x) — veraf",  // sensVeryHigh
    "OK",  // btnOK
    "Annuleer",  // btnCancel
    "Bewaar",  // btnSave
    "Pas toe",  // btnApply
    "Gebruik",  // btnUse
    "Sluit",  // btnClose
    "Systeemstandaard",  // micSystemDefault
    "🔄 Vernieuw",  // micRefresh
    "Resultaat microfoontest",  // micTestResult
    "RMS-niveau: %.6f\nAanbevolen gevoeligheid: %@",  // micTestResultBodyFmt
    "Microfoontest mislukt",  // micTestFailed
    "Controleer je microfoon.",  // micTestFailedBody
    "Commandowoord",  // wakeTitle
    "Zeg dit woord vóór een spraakcommando, bijv. “Computer, volume omhoog”.",  // wakeBody
    "Computer",  // wakeDefaultPlaceholder
    "Kan niet bewaren",  // wakeCantSave
    "Het commandowoord moet minstens 1 teken lang zijn.",  // wakeCantSaveBody
    "Gebruikerswoordenboek",  // dictTitle
    "Vervangingen die na het dicteren worden toegepast. Eén per regel:  fout -> goed",  // dictBody
    "Kopieer",  // menuRecentCopy
    "Vervangingsregel maken…",  // menuRecentMakeRule
    "Vervangingsregel maken",  // dictRuleTitle
    "Voer de foute en de juiste spelling in. Houd in het bovenste veld alleen het deel over dat fout was.",  // dictRuleBody
    "Foute spelling",  // dictRuleFromPlaceholder
    "Juiste spelling",  // dictRuleToPlaceholder
    "Te lange regels komen zelden overeen. Houd alleen het deel over dat fout was.",  // dictRuleTooLong
    "📖 %@ → %@",  // dictVoiceAddedFmt
    "⚠️ Te kort om te registreren (2+ tekens)",  // dictVoiceTooShort
    "⚠️ Te lang om te registreren",  // dictVoiceTooLong
    "⚠️ Vervangende tekst ontbreekt, niet geregistreerd",  // dictVoiceEmptyTo
    "Woordenlijst",  // vocabTitle
    "Woordenlijst — eigennamen en termen die de herkenning helpen. Eén woord of naam per regel.",  // vocabHint
    "Vervangingen — verbeter foute spellingen. Eén per regel:  fout -> goed",  // replHint
    "Te veel woorden in de woordenlijst kunnen de nauwkeurigheid verlagen. Houd het bij ongeveer 30 of minder.",  // vocabTooMany
    "# Woorden die de app vaak verkeerd verstaat — één per regel.\n# Regels die met # beginnen worden genegeerd. Voorbeelden:\n# Velmora\n# Kubernetes\n# Dr. Nguyen",  // vocabExample
    "# Opmaak:  fout -> goed   (één per regel)\n# Wordt na het dicteren automatisch toegepast. Voorbeelden:\n# vel mo ra -> Velmora\n# q1 -> Qwen",  // replExample
    "Deze engine gebruikt geen woordenlijst bij de herkenning. Vervangingen worden wel toegepast.",  // vocabHintUnsupported
    "Push-to-talk-toets",  // pttTitle
    "Druk op de gewenste toets. Een speciale toets alleen (rechter ⌘, rechter ⌥, Fn…) of speciale toets+toets (bijv. ⌥Spatie).\nEen gewone toets alleen wordt niet geaccepteerd (botst met typen).\n\nHuidig: %@",  // pttBodyFmt
    "⌨︎ Wachten… druk op een toets",  // pttWaiting
    "Gekozen: %@",  // pttSelectedFmt
    "Een gewone toets alleen is niet toegestaan — gebruik hem met een speciale toets",  // pttPlainKeyBlocked
    "Door het systeem gereserveerde combinatie — kies een andere toets",  // pttReservedBlocked
    "Standaard (rechter ⌘)",  // pttDefaultRightCmd
    "Instellingen roepwoord",  // callTitle
    "Zeg het startwoord om te beginnen met typen en het stopwoord om te eindigen. Typen stopt ook na de stiltetijd.",  // callBody
    "Startwoord",  // callStartLabel
    "Stoppen na stilte (s)",  // callStopTimeoutLabel
    "Cloud (mijn API-sleutel)",  // cloudTitle
    "Als je dit aanzet, wordt je audio naar de gekozen aanbieder gestuurd (bijv. OpenAI, Groq). De API-kosten zijn voor jou.\n\nJe API-sleutel wordt alleen in de sleutelhanger van deze Mac bewaard en nooit naar Velmora gestuurd (er is geen server). Audio gaat rechtstreeks naar de aanbieder die je kiest.",  // cloudConsentBody
    "API-sleutel",  // cloudKeyLabel
    "Bewaarde sleutel blijft behouden — typ een nieuwe om hem te vervangen (sk-...)",  // cloudKeyKeep
    "sk-...",  // cloudKeyPlaceholder
    "Server-URL (OpenAI-compatibel — https vereist, http alleen voor een lokale server)",  // cloudURLLabel
    "Model",  // cloudModelLabel
    "Verwijder sleutel · Zet uit",  // cloudDeleteDisable
    "Controleer de server-URL",  // cloudURLInvalidTitle
    "De URL is ongeldig.",  // cloudURLInvalidBody
    "Sleutel bewaren mislukt",  // cloudKeySaveFailTitle
    "Kan niet in de sleutelhanger bewaren. Probeer het opnieuw.",  // cloudKeySaveFailBody
    "De sleutel bevat stuurtekens (zoals een regeleinde of tab). Plak alleen de sleutel.",  // cloudKeyControlCharsBody
    "Voer een API-sleutel in",  // cloudKeyNeededTitle
    "Uitschrijven in de cloud heeft een API-sleutel van een aanbieder nodig.",  // cloudKeyNeededBody
    "De URL-opmaak is ongeldig",  // errURLMalformed
    "Voer in de server-URL alleen het adres in. Zet de sleutel in het veld API-sleutel.",  // errURLQueryUserinfo
    "Uit veiligheidsoverwegingen is alleen https toegestaan (lokale servers uitgezonderd)",  // errHTTPSOnly
    "Er is geen API-sleutel ingesteld",  // errNoKey
    "De server-URL is ongeldig",  // errServerURLBad
    "De sleutel is ongeldig",  // errUnauthorized
    "Uitschrijven in de cloud mislukt (HTTP %d)",  // errHTTPFmt
    "Het antwoord van de cloud was leeg",  // errEmptyResponse
    "Volume omhoog",  // cmdVolUp
    "Volume omlaag",  // cmdVolDown
    "Geluid uit",  // cmdMute
    "Volume instellen",  // cmdVolSet
    "Volume %@",  // cmdVolSetArgFmt
    "Helderheid omhoog",  // cmdBrightUp
    "Helderheid omlaag",  // cmdBrightDown
    "Schermafbeelding",  // cmdScreenshot
    "Schermafbeelding van gebied",  // cmdScreenshotRegion
    "Open Finder",  // cmdFinderOpen
    "Nieuwe map",  // cmdNewFolder
    "Vergrendel scherm",  // cmdLockScreen
    "Donkere modus aan/uit",  // cmdDarkMode
    "Open Siri",  // cmdSiri
    "Voer opdracht uit",  // cmdShortcutRun
    "Opdracht: %@",  // cmdShortcutRunArgFmt
    "%@ geregistreerd",  // cmdNavRegisterArgFmt
    "Ga naar %@",  // cmdNavGotoArgFmt
    "Open app",  // cmdAppLaunch
    "Open %@",  // cmdAppLaunchArgFmt
    "Stop app",  // cmdAppQuit
    "Stop %@",  // cmdAppQuitArgFmt
    "Wissel van app",  // cmdAppSwitch
    "Wissel naar %@",  // cmdAppSwitchArgFmt
    "Spraakcommando",  // notifCommandTitle
    "Je typte na het dicteren, dus de opdracht is niet uitgevoerd. Gehoord: ‘%@’",  // commandNotRunFmt
    "Instellingen…",  // settingsMenuItem
    "Instellingen Velmora",  // settingsTitle
    "Algemeen",  // tabGeneral
    "Invoer",  // tabInput
    "Woordenlijst en vervangingen",  // tabVocab
    "Cloud",  // tabCloud
    "AI-bijschaving",  // tabPolish
    "Toestemmingen",  // tabPermissions
    "Uitgesloten apps",  // tabExcluded
    "[Labs] %@",  // labsTabPrefixFmt
    "Engine, taal, opstarten en updates.",  // settingsDescGeneral
    "Hoe Velmora luistert, typt en je microfoon gebruikt.",  // settingsDescInput
    "Leer Velmora namen en termen, en verbeter woorden die het vaak fout heeft.",  // settingsDescVocab
    "De toegang die Velmora nodig heeft om je te horen en voor je te typen.",  // settingsDescPermissions
    "Schrijf uit op een OpenAI-compatibele server met je eigen API-sleutel.",  // settingsDescCloud
    "Laat een AI-model de definitieve tekst opschonen voordat hij wordt getypt.",  // settingsDescPolish
    "Apps waarin gedicteerde tekst nooit wordt getypt.",  // settingsDescExcluded
    "Spring met je stem naar bewaarde vensters en tabbladen.",  // settingsDescNav
    "Herkenning",  // settingsGroupRecognition
    "App",  // settingsGroupApp
    "Luisteren",  // settingsGroupListening
    "Typen",  // settingsGroupTyping
    "Microfoon",  // settingsGroupMic
    "Taal van de app",  // settingsAppLanguage
    "Volgt systeem (%@)",  // settingsFollowsSystemFmt
    "Commandowoord",  // settingsWakeLabel
    "Stopwoord",  // settingsStopWord
    "Neem toets op…",  // settingsRecordKey
    "Over",  // settingsGroupAbout
    "Versie",  // settingsVersion
    "Over Velmora…",  // settingsAboutButton
    "Spraakgegevens lokaal bewaren",  // settingsVoiceArchive
    "Stiltetijd (s)",  // settingsCallTimeout
    "Live voorvertoning",  // settingsLivePreview
    "Positie",  // settingsPreviewPosition
    "Tekstgrootte",  // settingsPreviewFontSize
    "Onderaan het scherm",  // previewPosScreenBottom
    "Bovenaan het scherm",  // previewPosScreenTop
    "Onderaan het venster",  // previewPosWindowBottom
    "Onder de cursor",  // previewPosCaret
    "Klein",  // previewSizeSmall
    "Gemiddeld",  // previewSizeMedium
    "Groot",  // previewSizeLarge
    "Extra groot",  // previewSizeXLarge
    "Zo ziet het eruit",  // previewSample
    "Voorvertoning",  // settingsGroupPreview
    "Tekstcontrast",  // settingsPreviewContrast
    "Dekking van het glas",  // settingsPreviewOpacity
    "Omlijning",  // previewContrastOutline
    "Balk",  // previewContrastBand
    "Geen",  // previewContrastPlain
    "Doorzichtig",  // previewOpacityClear
    "Licht",  // previewOpacityLight
    "Gemiddeld",  // previewOpacityMedium
    "Sterk",  // previewOpacityStrong
    "Beeldscherm",  // settingsPreviewScreen
    "Scherm met aanwijzer",  // previewScreenAuto
    "Hoofdbeeldscherm",  // previewScreenPrimary
    "Status",  // settingsStatus
    "Cloud-engine in gebruik",  // settingsCloudActive
    "Niet in gebruik",  // settingsCloudInactive
    "Audioapparaten",  // settingsAudioAdvanced
    "Invoerapparaat",  // settingsInputDevice
    "Reserve-invoer (als de eerste stil is)",  // settingsInputFallback
    "1e keus",  // micPrimary
    "2e keus (als de 1e faalt)",  // micBackup
    "Geen (systeemstandaard)",  // micBackupNone
    "Wissel 1e ↔ 2e",  // micSwap
    "Nu in gebruik: %@",  // micInUseFmt
    "Uitvoerapparaat",  // settingsOutputDevice
    "Geldt alleen voor de geluidseffecten van Velmora, niet voor de systeemuitvoer.",  // settingsOutputDeviceHint
    "Uitgesloten apps",  // excludedTitle
    "Als een van deze apps vooraan staat, wordt dictaat niet getypt — zo komt je spraak niet in het verkeerde venster terecht. Spraakcommando’s werken nog wel.",  // excludedHint
    "Voeg app toe…",  // excludedAdd
    "Verwijder",  // excludedRemove
    "Geen apps toegevoegd",  // excludedEmpty
    "Dicteren gepauzeerd (uitgesloten app)",  // excludedPaused
    "Navigatie",  // tabNav
    "Zeg “registreer dit venster als <naam>” om het huidige venster te bewaren, en daarna “ga naar <naam>” om er met je stem naar terug te gaan. Werkt met appvensters.",  // navHint
    "Nog geen doelen geregistreerd",  // navEmpty
    "Verwijder",  // navRemove
    "App",  // navKindApp
    "Venster",  // navKindWindow
    "Terminaltabblad",  // navKindTab
    "tmux-venster (optioneel)",  // navTmuxPlaceholder
    "Navigatie naar KakaoTalk-chats (experimenteel)",  // navKakaoToggle
    "Experimenteel: het gedrag kan veranderen met updates van KakaoTalk.",  // navKakaoInfo
    "%@ — blijf praten om te typen",  // cmdKakaoOpenArgFmt
    "Wijzig…",  // navEditRow
    "Voeg toe",  // navAddButton
    "Doel wijzigen",  // navEditTitle
    "Doel toevoegen",  // navAddTitle
    "Naam",  // navFieldName
    "Soort",  // navFieldKind
    "App",  // navFieldApp
    "Venstertitel",  // navFieldParamWindow
    "Titel van tabblad",  // navFieldParamTab
    "tmux-venster",  // navFieldTmux
    "Handmatig invoeren…",  // navManualBundle
    "Bundle-ID",  // navManualBundlePlaceholder
    "Opnieuw vastleggen vanuit huidig venster",  // navCapture
    "Klik op het venster om naartoe te gaan… %d",  // navCaptureCountdownFmt
    "Vastleggen voltooid",  // navCaptureDone
    "Vastleggen mislukt",  // navCaptureFail
    "Een ander doel heet al ‘%@’.",  // navNameTakenFmt
    "AI-bijschaving gebruiken",  // polishEnable
    "Het definitieve transcript wordt met je eigen API-sleutel rechtstreeks naar de aanbieder gestuurd (niet via ons) en bijgeschaafd voordat het wordt getypt. Als dat mislukt, wordt de oorspronkelijke tekst ongewijzigd getypt. De sleutel wordt alleen in de sleutelhanger bewaard.",  // polishConsentBody
    "Uit tijdens realtime invoer (al live getypt)",  // polishRealtimeNotice
    "Grammatica",  // polishPresetGrammar
    "Opmaak",  // polishPresetFormat
    "Vertaal naar het Engels",  // polishPresetTranslate
    "Aangepast",  // polishPresetCustom
    "Aangepaste prompt",  // polishCustomLabel
    "bijv. Herschrijf als een beleefde zakelijke e-mail",  // polishCustomPlaceholder
    "De cloudsleutel voor uitschrijven wordt gebruikt",  // polishKeyFallback
    "Laad modellen",  // loadModels
    "Laden…",  // loadModelsLoading
    "Modellen laden mislukt: %@",  // loadModelsFailFmt
    "Geen modellen gevonden",  // loadModelsEmpty
    "%d modellen geladen",  // loadModelsDoneFmt
    "HTTP %d",  // loadModelsHTTPFmt
    "Netwerkfout",  // loadModelsNetwork
    "Tijdens het dicteren kwam een andere app naar voren: de rest staat op het klembord.",  // typingTargetChanged
    "Als je dit aanzet, wordt je audio naar de gekozen aanbieder gestuurd (bijv. OpenAI, Groq). De API-kosten zijn voor jou.\n\nJe API-sleutel wordt alleen in de sleutelhanger van deze computer (Secret Service) bewaard en nooit naar Velmora gestuurd (er is geen server). Audio gaat rechtstreeks naar de aanbieder die je kiest.",  // cloudConsentBodyLinux
    "Het definitieve transcript wordt met je eigen API-sleutel rechtstreeks naar de aanbieder gestuurd (niet via ons) en bijgeschaafd voordat het wordt getypt. Als dat mislukt, wordt de oorspronkelijke tekst ongewijzigd getypt. De sleutel wordt alleen in de sleutelhanger (Secret Service) bewaard.",  // polishConsentBodyLinux
    "Kan niet in de sleutelhanger bewaren. Probeer het opnieuw.",  // cloudKeySaveFailBodyLinux
    "Druk op de gewenste toets. Een speciale toets alleen (rechter Super, rechter Alt, rechter Ctrl…) of speciale toets+toets (bijv. Alt+Spatie).\nEen gewone toets alleen wordt niet geaccepteerd (botst met typen).\n\nHuidig: %@",  // pttBodyLinuxFmt
    "Standaard (%@)",  // pttDefaultKeyFmt
    "Super",  // keySuper
    "Alt",  // keyAlt
    "Ctrl",  // keyCtrl
    "Shift",  // keyShift
    "%@ is klaar. %@",  // agentDoneFmt
    "%@ heeft je aandacht nodig.",  // agentNeedsInputFmt
    "%@ vraagt toestemming: %@. Toestaan?",  // agentPermAskFmt
    "Toegestaan.",  // agentPermAllowed
    "Geweigerd.",  // agentPermDenied
    "Geen duidelijk antwoord. Kijk in de terminal.",  // agentPermNoAnswer
    "Codex is klaar. %@",  // codexDoneFmt
    "Naar Codex gestuurd.",  // codexSent
    "Codex is niet geïnstalleerd. Installeer eerst de Codex-CLI.",  // codexNotFound
    "De Codex-taak is mislukt.",  // codexFailed
    "Wat moet Codex doen?",  // codexEmptyTask
    "Wacht op je gesproken antwoord",  // agentWaitingTooltip
    "Agents",  // tabAgent
    "Hoor wanneer coding-agents klaar zijn en antwoord ze met je stem.",  // settingsDescAgent
    "Agent op afstand",  // agentEnable
    "Voltooide taken voorlezen",  // agentAnnounce
    "Met je stem toestaan of weigeren",  // agentVoicePermission
    "Wachttijd voor antwoord",  // agentPermTimeout
    "Verbind met Claude Code",  // agentConnectClaude
    "Verbreek verbinding",  // agentDisconnectClaude
    "Verbonden",  // agentStatusConnected
    "Niet verbonden",  // agentStatusNotConnected
    "Kan de instellingen van Claude Code niet bijwerken: %@",  // agentConnectFailFmt
    "De hooks zijn verbonden, maar de spraaktools (MCP) konden niet worden geregistreerd omdat het commando claude niet is gevonden.",  // agentMcpFailed
    "Spraakcommando “Codex, …”",  // agentCodexEnable
    "Codex-map",  // agentCodexFolder
    "Kies…",  // agentChooseFolder
    "Meldingsstem",  // agentVoice
    "Automatisch (beste stem)",  // agentVoiceAuto
    "Premium",  // agentVoicePremium
    "Verbeterd",  // agentVoiceEnhanced
    "Gratis stemmen van hoge kwaliteit: Systeeminstellingen > Toegankelijkheid > Gesproken materiaal",  // agentVoiceGetHint
    "Ik lees je meldingen voor met deze stem.",  // agentVoiceSample
    "Zin bij voltooiing",  // agentDonePhrase
    "Zin bij aandacht nodig",  // agentNeedsPhrase
    "Standaard",  // agentPhraseReset
    "{project} projectnaam · {result} resultaat · {request} verzoek. Leeg = standaard.",  // agentPhraseHint
    "Gesproken samenvatting",  // agentSumStyle
    "Conclusie in één regel",  // agentSumOneLine
    "Conclusie + mijn taken",  // agentSumActions
    "Twee of drie zinnen",  // agentSumBrief
    "Zelf schrijven",  // agentSumCustom
    "Instructie voor samenvatting",  // agentSumCustomRow
    "bijv. Zeg of de tests geslaagd zijn, en dan de volgende stap",  // agentSumCustomPlaceholder
    "Lengte",  // agentSumLength
    "Kort",  // agentSumShort
    "Gemiddeld",  // agentSumNormal
    "Lang",  // agentSumLong
    "Projectnaam eerst noemen",  // agentSumProjectFirst
    "Instructie aan sessie",  // agentSumPreview
    "Gevonden op deze Mac",  // ttsGroupFound
    "Systeemstemmen",  // ttsGroupSystem
    "Downloadbare stemmen",  // ttsGroupModels
    "Vrouw %@",  // ttsFemaleFmt
    "Man %@",  // ttsMaleFmt
    "hoge kwaliteit",  // ttsHighQuality
    "%@ downloaden",  // ttsDownloadingFmt
    "fout",  // ttsFailed
    "klaar voor gebruik",  // ttsReadyHere
    "Server gevonden: %@",  // ttsServerFoundFmt
    "systeemstem voor deze taal",  // ttsSystemOnlyLang
    "Beluister",  // ttsPreview
    "Download (%@)",  // ttsDownloadFmt
    "Verwijder (%@)",  // ttsDeleteFmt
    "Annuleer",  // ttsCancel
    "Opnieuw zoeken",  // ttsRescan
    "Zoeken",  // ttsScanning
    "Stemmodel",  // ttsModelRow
    "Het stemmodel %@ downloaden (%@)?",  // ttsConfirmFmt
    "Het draait alleen op deze Mac. Meldingen gebruiken de systeemstem tot het klaar is.",  // ttsConfirmBody
    "Antwoordkaarten",  // agentAnswerCard
    "Automatisch sluiten",  // agentAutoClose
    "Uit",  // agentAutoCloseOff
    "%@ min",  // agentMinutesFmt
    "Recente antwoorden",  // menuRecentAnswers
    "Kopieer origineel",  // cardCopy
    "Klap in",  // cardCollapse
    "Klap uit",  // cardExpand
    "Sluit",  // cardClose
    "Meldingen van deze map dempen",  // cardMuteFolder
    "Meldingen van deze map weer aanzetten",  // cardUnmuteFolder
    "Claude Code (het commando claude) is niet gevonden. Installeer het en probeer het opnieuw.",  // agentClaudeNotFound
    "De plug-in in Velmora ontbreekt. Installeer Velmora opnieuw.",  // agentPluginBundleMissing
    "Zet Velmora in de map Apps, open het opnieuw en maak dan verbinding.",  // agentMoveToApplications
    "Spreek om te versturen",  // cardReplySpeak
    "Bezig",  // cardReplyWorking
    "In rust",  // cardReplyResting
    "Klik en spreek om deze sessie voort te zetten",  // cardReplyHint
    "Antwoorden vanuit kaarten",  // agentCardReply
    "Wachttijd voor antwoord",  // agentCardReplyWait
    "Klaar",  // cardStateDone
    "Luisteren",  // cardStateListening
    "Verstuurd",  // cardStateSent
    "Kaarttekst",  // agentCardText
    "Kaartthema",  // agentCardTheme
    "Automatisch",  // cardThemeAuto
    "Licht",  // cardThemeLight
    "Donker",  // cardThemeDark
    "Terminalgroen",  // cardThemeTerminal
    "Solarized",  // cardThemeSolarized
    "Systeem",  // cardFontSystem
    "Monospace (SF Mono)",  // cardFontMono
    "Regel %@",  // cardLineFmt
    "Dekking van de achtergrond",  // cardOpacity
    "Kaartpositie herstellen",  // cardResetPlacement
    "Luisteren bij aanwijzen",  // agentCardHoverListen
    "Versturen",  // cardStateSending
    "Toevoegen",  // cardStateAppend
    "Bezig — wordt bij de volgende stap verstuurd",  // cardAppendPending
    "Afgeleverd",  // cardAppendDelivered
    "Nieuwe berichten",  // cardNewMessages
    "De terminal van deze sessie is onbekend: een antwoord gaat terug via de Stop-hook, en de agent leest het als hook-feedback, niet als jouw prompt.",  // cardReplyHookOnly
    "In rust, dus het kan je woorden niet aannemen",  // cardRestingTip
    "Sleep om te verplaatsen",  // cardGripTip
    "Bericht",  // cardInputPlaceholder
    "In rust, dus het kan niet versturen",  // cardRestingCantSend
    "Knipsels",  // cardScraps
    "Bijlage verwijderen",  // cardAttachRemove
    "Gekopieerd",  // cardCopied
    "‘%@’ is te groot om bij te voegen (maximaal 512 MB).",  // cardAttachTooLargeFmt
    "In het berichtvak zetten",  // cardHighlightToInput
    "Verwijder",  // cardHighlightRemove
    "Recente bijlagen",  // cardRecentAttachments
    "Nog geen knipsels — sleep over tekst om er een te bewaren",  // cardNoScraps
    "Laat los om bij te voegen",  // cardDropToAttach
    "Laat los om aan het bericht toe te voegen",  // cardDropToInsert
    "Knipsels onthouden",  // agentScrapRemember
    "Wis alles",  // agentScrapClearAll
    "Getypt in de terminal",  // cardSourceTerminal
    "Gesproken",  // cardSourceVoice
    "Dit antwoord kan niet worden weergegeven.",  // cardPageLoadFailed
    "Kaart tonen bij invoer in de terminal",  // agentTerminalOpensCard
    "Direct na meldingen antwoorden",  // agentQuickReply
    "Hoor wanneer Claude Code klaar is, en ga met je stem verder.",  // agentConnectPromptBody
    "Verbind",  // agentConnectPromptConnect
    "Later",  // agentConnectPromptLater
    "Verbonden. Geldt voor Claude Code-sessies die je vanaf nu opent.",  // agentConnectDone
    "plug-in %@",  // agentPluginFmt
    "Bijwerken",  // agentStatusUpdating
    "nieuwe sessie nodig",  // agentStatusNewSession
    "De instellingen konden niet worden geopend",  // settingsLinkFailedTitle
    "Dit bureaublad heeft geen instellingenpaneel voor de microfoon. Controleer in de geluidsinstellingen (of pavucontrol) dat de microfoon is aangesloten, ingeschakeld en niet gedempt.",  // settingsLinkMicrophoneHelp
    "Dit bureaublad heeft geen toegankelijkheidspaneel. Zet ondersteunende technologieën aan in de bureaubladinstellingen, zodat Velmora Qor het actieve tekstveld kan lezen.",  // settingsLinkAccessibilityHelp
    "Dit bureaublad heeft geen geluidspaneel. Kies het invoerapparaat in de geluidsinstellingen of pavucontrol en daarna in het menu van Velmora Qor.",  // settingsLinkSoundInputHelp
    "Je bent up-to-date",  // updateUpToDate
    "Velmora Qor %@ is de nieuwste versie.",  // updateUpToDateBodyFmt
    "Velmora Qor %@ is beschikbaar",  // updateFoundFmt
    "Je hebt versie %@. Installeer de nieuwe versie via de bron van Velmora Qor.",  // updateFoundBodyFmt
    "Voor deze build is geen updatefeed ingesteld",  // updateNoFeed
    "Deze build zoekt niet naar updates. Haal nieuwe versies op waar je Velmora Qor hebt geïnstalleerd.",  // updateNoFeedBody
    "Zoeken naar updates is mislukt",  // updateCheckFailed
    "Deze versie overslaan",  // updateSkipVersion
    "Later herinneren",  // updateRemindLater
    "%@ is niet gelukt",  // cmdFailedFmt
    "Deze versie kan geen stemmodellen downloaden. Zoeken vindt een model dat al op deze computer staat.",  // ttsNoDownloadNote
    "Het stemmodel %@ kan in deze versie niet worden gedownload.",  // ttsNoDownloadFmt
    "Engine niet klaar: %@",  // statusEngineNotReadyFmt
    "Er draait geen sleutelhangerdienst, dus API-sleutels worden alleen voor deze sessie in het geheugen bewaard. Voer ze na een herstart opnieuw in.",  // keysMemoryOnly
    "API-sleutels worden niet bewaard",  // keysMemoryOnlyTitle
    "1 model geladen",  // loadModelsDoneOne
    "Push-to-talk-toets: %@",  // pttKeyLabelFmt
    "Push-to-talk vereist een bureaublad dat globale sneltoetsen aanbiedt.",  // pttNeedsGlobalShortcuts
    "Rechter %@",  // keyRightFmt
    "Linker %@",  // keyLeftFmt
    "Deze versie heeft geen spraakherkenning op het apparaat (Whisper, Qwen3-ASR). Kies de cloud-engine.",  // engineNoOnDeviceRuntime
    "De systeemstemmen komen van espeak-ng. Deze versie heeft geen stemmen van hogere kwaliteit om toe te voegen.",  // agentVoiceGetHintLinux
    "Gevonden op deze computer",  // ttsGroupFoundLinux
    "Het draait alleen op deze computer. Meldingen gebruiken de systeemstem tot het klaar is.",  // ttsConfirmBodyLinux
    "Webbrowser openen",  // cmdOpenBrowserLinux
    "Teksteditor openen",  // cmdOpenTextEditorLinux
    "De microfoon viel weg terwijl je sprak — zeg het alsjeblieft opnieuw.",  // takeLostMicInterrupted
    "De cloudserver was niet bereikbaar (%@)",  // errCloudUnreachableFmt
    "De server stuurde door naar %@, dat is niet toegestaan",  // errCloudRedirectRefusedFmt
    "Dictaat verloren: %@",  // statusTakeFailedFmt
    "Een dictaat kon niet worden uitgeschreven",  // takeFailedTitle
    "Dicteren heeft een transcriptieserver nodig",  // firstStartCloudTitle
    "Deze build heeft geen herkenning op het apparaat: hij schrijft uit op een OpenAI-compatibele server (elke zulke server, ook een lokale). Vul het adres van de server en een API-sleutel in bij Instellingen → Cloud.",  // firstStartCloudBody
    "Cloudinstellingen openen",  // btnOpenCloudSettings
    "Niet nu",  // btnNotNow
    "De server antwoordde met een webpagina, niet met een transcriptie",  // errCloudWebPage
    "De cloudserver sloot de verbinding zonder te antwoorden",  // errCloudConnectionClosed
    "⚠️ Het bureaublad stond typen niet toe (dicteer opnieuw of klik hier, en sta het toe als het bureaublad het vraagt)",  // warnTypingConsent
    "%@ downloaden: %@ van %@",  // whisperDownloadingFmt
    "Geen Whisper-model: de modelhub is onbereikbaar en er is er geen opgeslagen. Kopieer %@ naar een nieuwe map in %@ en kies daarna opnieuw Whisper.",  // whisperNoModelFmt
    "Deze processor heeft geen AVX2, dat de herkenning op het apparaat nodig heeft. Kies de cloud-engine.",  // whisperCpuUnsupported
    "Whisper-model: %@",  // whisperDownloadFailedFmt
    "Dicteren gebeurt op deze computer",  // firstStartWhisperTitle
    "Het Whisper-model %@ (%@) wordt eenmalig van de modelhub gedownload naar %@. Dicteren begint zodra het geladen is; het menu toont de voortgang. Kies Cloud onder Engine om op een server te transcriberen.",  // firstStartWhisperBodyFmt
    "Meer woorden gehoord dan in de spreektijd passen",  // takeDroppedSpeechRate
});

}  // namespace qor
