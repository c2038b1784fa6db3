// German interface texts ("de"): one text per key, in the order of lkey_list.inc.
// Placeholders ("%@", "%d", "%.6f", "%%") match the English text of the same key, in the same order.
#include "settings/ui_strings/ui_texts.h"

namespace qor {

// Builds the German text table at compile time, as views into string literals that live as long as
// the program. Position alone ties a text to its key: the key names at the line ends are comments
// the compiler ignores, so two swapped lines still compile and show each other's text. A dropped
// comma joins two neighbouring literals into one entry and moves all later texts up by one. Equal
// texts stay separate entries, as "Mikrofon" does for menuMicSelect, permMicTitle and
// settingsGroupMic. Word order must fit the argument order: in "Lade %@: %@ von %@" the name comes
// first, then the two amounts.
constexpr std::array<std::string_view, kLKeyCount> kUITexts_de = uiTextsOfEveryKey({
    "Engine",  // menuEngine
    "Sprache",  // menuLanguage
    "Mikrofon",  // menuMicSelect
    "Mikrofonempfindlichkeit",  // menuMicSensitivity
    "Mikrofon testen",  // menuMicTest
    "Systemausgabe",  // menuSystemOutput
    "Reaktionszeit",  // menuResponseSpeed
    "Automatischer Zeilenschalter",  // menuAutoEnter
    "Eingabemethode",  // menuInputMode
    "Eingabeauslöser",  // menuInputTrigger
    "Rufwort-Einstellungen…",  // menuCallwordSettings
    "Benutzerwörterbuch…",  // menuUserDictionary
    "Vokabular…",  // menuVocab
    "Beim Anmelden starten",  // menuLaunchAtLogin
    "Letzte Sätze",  // menuRecentPhrases
    "Nach Updates suchen…",  // menuCheckUpdates
    "Beenden",  // menuQuit
    "(keine)",  // menuNone
    "Labs",  // menuLabs
    "Experimentelle Funktionen – können sich ohne Ankündigung ändern",  // menuLabsNotice
    "Echtzeit-Tempo",  // menuSpeedPreset
    "Stabil (Standard)",  // rtSpeedStable
    "Schnell",  // rtSpeedFast
    "Am schnellsten (mehr Wärme/Akkuverbrauch)",  // rtSpeedMax
    "⬆️ Neue Version %@ — Jetzt aktualisieren",  // updateAvailableFmt
    "Push-to-Talk-Taste: %@…",  // menuButtonKeyFmt
    "Befehlswort: %@",  // menuWakeWordFmt
    "Alles auf einmal (Standard)",  // inputBatch
    "Echtzeit (Beta)",  // inputRealtimeBeta
    "Immer an",  // triggerAlways
    "Push-to-Talk",  // triggerButton
    "Rufwort",  // triggerCallword
    "Schnell (1 s) — flott",  // speedFast
    "Mittel (2 s)",  // speedMedium
    "Langsam (3 s) — für gemächliches Sprechen",  // speedSlow
    "Aus",  // enterOff
    "Sofort",  // enterImmediate
    "%@ s",  // secondsFmt
    "Automatischer Zeilenschalter in „%@“",  // enterAppFmt
    "Eigene…",  // enterCustom
    "Eigene… (%@)",  // enterCustomFmt
    "Eigene Verzögerung für den Zeilenschalter",  // enterCustomTitle
    "Gib eine Verzögerung zwischen 0.0 und 10.0 Sekunden ein (Dezimalstellen erlaubt, z. B. 1.5).",  // enterCustomBody
    "Gib eine Zahl zwischen 0.0 und 10.0 Sekunden ein.",  // errEnterRange
    "Modell wird geladen…",  // statusLoading
    "Bereit",  // statusIdle
    "Hört zu…",  // statusListening
    "Wird verarbeitet…",  // statusProcessing
    "⏳ Modell wird geladen %d%%…",  // statusLoadingPctFmt
    "Eingabesitzung aktiv (Rufwort)",  // statusSessionActive
    "🎧 Mikrofon wird gewechselt…",  // statusDeviceSwitching
    "⏳ Holt auf…",  // statusCatchingUp
    "⚠️ Mikrofonzugriff erforderlich",  // warnMicPermission
    "⚠️ Bedienungshilfen-Zugriff erforderlich (klicken, um Einstellungen zu öffnen)",  // warnAccessibility
    "⚠️ Mikrofon stumm — Eingabegerät prüfen",  // warnSilence
    "⚠️ Mikrofonverbindung fehlgeschlagen",  // warnAudioFailure
    "⚠️ Festgelegtes Mikrofon stumm → %@ wird verwendet",  // warnPinnedFallbackFmt
    "Lass uns die Berechtigungen einrichten",  // permTitle
    "So wird deine Privatsphäre geschützt",  // permPrivacyLink
    "Mikrofon",  // permMicTitle
    "Wird benötigt, um deine Stimme zu hören und in Text umzuwandeln.",  // permMicDesc
    "Bedienungshilfen",  // permAxTitle
    "Wird benötigt, um den transkribierten Text in jede App zu schreiben.",  // permAxDesc
    "Erlaubt",  // permAllowed
    "Erlauben",  // permAllow
    "Weiter",  // permContinue
    "Berechtigungen…",  // permMenuItem
    "Diese Sprache ist mit der Whisper-Engine genauer",  // engineHintTitle
    "Bei dieser Sprache erkennt die Whisper-Engine Sprache meist genauer als Qwen3. Du kannst jederzeit zurückwechseln.",  // engineHintBody
    "Zu Whisper wechseln",  // engineHintSwitch
    "Qwen3 behalten",  // engineHintKeep
    "Automatisch",  // sensAuto
    "Niedrig (1x) — aus der Nähe",  // sensLow
    "Mittel (3x)",  // sensMedium
    "Hoch (5x)",  // sensHigh
    "Sehr hoch (10x) — aus der Ferne",  // sensVeryHigh
    "OK",  // btnOK
    "Abbrechen",  // btnCancel
    "Sichern",  // btnSave
    "Anwenden",  // btnApply
    "Verwenden",  // btnUse
    "Schließen",  // btnClose
    "Systemstandard",  // micSystemDefault
    "🔄 Aktualisieren",  // micRefresh
    "Ergebnis des Mikrofontests",  // micTestResult
    "RMS-Pegel: %.6f\nEmpfohlene Empfindlichkeit: %@",  // micTestResultBodyFmt
    "Mikrofontest fehlgeschlagen",  // micTestFailed
    "Bitte überprüfe dein Mikrofon.",  // micTestFailedBody
    "Befehlswort",  // wakeTitle
    "Sag dieses Wort vor einem Sprachbefehl, z. B. „Computer, lauter“.",  // wakeBody
    "Computer",  // wakeDefaultPlaceholder
    "Sichern nicht möglich",  // wakeCantSave
    "Das Befehlswort muss mindestens 1 Zeichen lang sein.",  // wakeCantSaveBody
    "Benutzerwörterbuch",  // dictTitle
    "Ersetzungen, die nach dem Diktat angewendet werden. Eine pro Zeile:  falsch -> richtig",  // dictBody
    "Kopieren",  // menuRecentCopy
    "Ersetzungsregel erstellen…",  // menuRecentMakeRule
    "Ersetzungsregel erstellen",  // dictRuleTitle
    "Gib die falsche und die richtige Schreibweise ein. Lass im oberen Feld nur den falschen Teil stehen.",  // dictRuleBody
    "Falsche Schreibweise",  // dictRuleFromPlaceholder
    "Richtige Schreibweise",  // dictRuleToPlaceholder
    "Zu lange Regeln treffen selten zu. Lass nur den falschen Teil stehen.",  // dictRuleTooLong
    "📖 %@ → %@",  // dictVoiceAddedFmt
    "⚠️ Zu kurz zum Hinzufügen (mindestens 2 Zeichen)",  // dictVoiceTooShort
    "⚠️ Zu lang zum Hinzufügen",  // dictVoiceTooLong
    "⚠️ Ersatztext fehlt, nicht hinzugefügt",  // dictVoiceEmptyTo
    "Vokabular",  // vocabTitle
    "Vokabular — Eigennamen und Fachbegriffe, die die Erkennung unterstützen. Ein Wort oder Name pro Zeile.",  // vocabHint
    "Ersetzungen — korrigieren falsche Schreibweisen. Eine pro Zeile:  falsch -> richtig",  // replHint
    "Zu viele Vokabeln können die Genauigkeit verringern. Bleib bei etwa 30 oder weniger.",  // vocabTooMany
    "# Wörter, die die App oft falsch versteht — eins pro Zeile.\n# Zeilen, die mit # beginnen, werden ignoriert. Beispiele:\n# Velmora\n# Kubernetes\n# Dr. Nguyen",  // vocabExample
    "# Format:  falsch -> richtig   (eine pro Zeile)\n# Wird nach dem Diktat automatisch angewendet. Beispiele:\n# vel mo ra -> Velmora\n# q1 -> Qwen",  // replExample
    "Diese Engine nutzt das Vokabular nicht zur Erkennung. Ersetzungen werden weiterhin angewendet.",  // vocabHintUnsupported
    "Push-to-Talk-Taste",  // pttTitle
    "Drück die gewünschte Taste. Eine Sondertaste allein (rechte ⌘, rechte ⌥, Fn…) oder Sondertaste+Taste (z. B. ⌥Leertaste).\nEine normale Taste allein wird nicht angenommen (stört beim Tippen).\n\nAktuell: %@",  // pttBodyFmt
    "⌨︎ Warte… drück eine Taste",  // pttWaiting
    "Ausgewählt: %@",  // pttSelectedFmt
    "Eine normale Taste allein ist nicht erlaubt — drück sie zusammen mit einer Sondertaste",  // pttPlainKeyBlocked
    "Vom System reservierte Kombination — drück eine andere Taste",  // pttReservedBlocked
    "Standard (rechte ⌘)",  // pttDefaultRightCmd
    "Rufwort-Einstellungen",  // callTitle
    "Sag das Startwort, um mit der Eingabe zu beginnen, und das Stoppwort, um sie zu beenden. Die Eingabe endet auch nach der Stille-Zeit.",  // callBody
    "Start-Rufwort",  // callStartLabel
    "Nach Stille beenden (s)",  // callStopTimeoutLabel
    "Cloud (eigener API-Schlüssel)",  // cloudTitle
    "Wenn du dies einschaltest, wird dein Audio an den gewählten Anbieter gesendet (z. B. OpenAI, Groq). Die API-Kosten trägst du.\n\nDein API-Schlüssel wird nur im Schlüsselbund dieses Mac gespeichert und nie an Velmora gesendet (es gibt keinen Server). Das Audio geht direkt an den Anbieter deiner Wahl.",  // cloudConsentBody
    "API-Schlüssel",  // cloudKeyLabel
    "Gespeicherter Schlüssel bleibt — gib einen neuen ein, um ihn zu ersetzen (sk-...)",  // cloudKeyKeep
    "sk-...",  // cloudKeyPlaceholder
    "Server-URL (OpenAI-kompatibel — https erforderlich, http nur für lokalen Server)",  // cloudURLLabel
    "Modell",  // cloudModelLabel
    "Schlüssel löschen · Ausschalten",  // cloudDeleteDisable
    "Prüfe die Server-URL",  // cloudURLInvalidTitle
    "Die URL ist ungültig.",  // cloudURLInvalidBody
    "Schlüssel konnte nicht gesichert werden",  // cloudKeySaveFailTitle
    "Sichern im Schlüsselbund fehlgeschlagen. Bitte versuch es erneut.",  // cloudKeySaveFailBody
    "Der Schlüssel enthält Steuerzeichen (etwa einen Zeilenumbruch oder Tab). Füge nur den Schlüssel ein.",  // cloudKeyControlCharsBody
    "Gib einen API-Schlüssel ein",  // cloudKeyNeededTitle
    "Für die Cloud-Transkription ist ein API-Schlüssel des Anbieters nötig.",  // cloudKeyNeededBody
    "Das URL-Format ist ungültig",  // errURLMalformed
    "Gib in der Server-URL nur die Adresse ein. Der Schlüssel gehört in das Feld API-Schlüssel.",  // errURLQueryUserinfo
    "Aus Sicherheitsgründen ist nur https erlaubt (lokale Server ausgenommen)",  // errHTTPSOnly
    "Kein API-Schlüssel festgelegt",  // errNoKey
    "Die Server-URL ist ungültig",  // errServerURLBad
    "Der Schlüssel ist ungültig",  // errUnauthorized
    "Cloud-Transkription fehlgeschlagen (HTTP %d)",  // errHTTPFmt
    "Die Antwort der Cloud war leer",  // errEmptyResponse
    "Lauter",  // cmdVolUp
    "Leiser",  // cmdVolDown
    "Stummschalten",  // cmdMute
    "Lautstärke einstellen",  // cmdVolSet
    "Lautstärke %@",  // cmdVolSetArgFmt
    "Heller",  // cmdBrightUp
    "Dunkler",  // cmdBrightDown
    "Bildschirmfoto",  // cmdScreenshot
    "Bildschirmfoto eines Bereichs",  // cmdScreenshotRegion
    "Finder öffnen",  // cmdFinderOpen
    "Neuer Ordner",  // cmdNewFolder
    "Bildschirm sperren",  // cmdLockScreen
    "Dunkelmodus umschalten",  // cmdDarkMode
    "Siri öffnen",  // cmdSiri
    "Kurzbefehl ausführen",  // cmdShortcutRun
    "Kurzbefehl: %@",  // cmdShortcutRunArgFmt
    "%@ registriert",  // cmdNavRegisterArgFmt
    "Gehe zu %@",  // cmdNavGotoArgFmt
    "App öffnen",  // cmdAppLaunch
    "%@ öffnen",  // cmdAppLaunchArgFmt
    "App beenden",  // cmdAppQuit
    "%@ beenden",  // cmdAppQuitArgFmt
    "App wechseln",  // cmdAppSwitch
    "Zu %@ wechseln",  // cmdAppSwitchArgFmt
    "Sprachbefehl",  // notifCommandTitle
    "Nach dem Diktat wurde getippt, daher wurde der Befehl nicht ausgeführt. Gehört: „%@“",  // commandNotRunFmt
    "Einstellungen…",  // settingsMenuItem
    "Velmora-Einstellungen",  // settingsTitle
    "Allgemein",  // tabGeneral
    "Eingabe",  // tabInput
    "Vokabular & Ersetzungen",  // tabVocab
    "Cloud",  // tabCloud
    "KI-Feinschliff",  // tabPolish
    "Berechtigungen",  // tabPermissions
    "Ausgeschlossene Apps",  // tabExcluded
    "[Labs] %@",  // labsTabPrefixFmt
    "Engine, Sprache, Start und Updates.",  // settingsDescGeneral
    "Wie Velmora zuhört, tippt und dein Mikrofon nutzt.",  // settingsDescInput
    "Bring Velmora Namen und Begriffe bei und korrigiere Wörter, die es oft falsch versteht.",  // settingsDescVocab
    "Die Zugriffe, die Velmora braucht, um dich zu hören und für dich zu tippen.",  // settingsDescPermissions
    "Transkribiere mit deinem eigenen API-Schlüssel auf einem OpenAI-kompatiblen Server.",  // settingsDescCloud
    "Lass ein KI-Modell den fertigen Text vor dem Tippen glätten.",  // settingsDescPolish
    "Apps, in die diktierter Text nie getippt wird.",  // settingsDescExcluded
    "Spring per Stimme zu gespeicherten Fenstern und Tabs.",  // settingsDescNav
    "Erkennung",  // settingsGroupRecognition
    "App",  // settingsGroupApp
    "Zuhören",  // settingsGroupListening
    "Tippen",  // settingsGroupTyping
    "Mikrofon",  // settingsGroupMic
    "App-Sprache",  // settingsAppLanguage
    "Folgt dem System (%@)",  // settingsFollowsSystemFmt
    "Befehlswort",  // settingsWakeLabel
    "Stoppwort",  // settingsStopWord
    "Taste aufnehmen…",  // settingsRecordKey
    "Über",  // settingsGroupAbout
    "Version",  // settingsVersion
    "Über Velmora…",  // settingsAboutButton
    "Sprachdaten lokal speichern",  // settingsVoiceArchive
    "Stille-Zeit (s)",  // settingsCallTimeout
    "Live-Vorschau",  // settingsLivePreview
    "Position",  // settingsPreviewPosition
    "Textgröße",  // settingsPreviewFontSize
    "Unten am Bildschirm",  // previewPosScreenBottom
    "Oben am Bildschirm",  // previewPosScreenTop
    "Unten im Fenster",  // previewPosWindowBottom
    "Unter dem Cursor",  // previewPosCaret
    "Klein",  // previewSizeSmall
    "Mittel",  // previewSizeMedium
    "Groß",  // previewSizeLarge
    "Sehr groß",  // previewSizeXLarge
    "So sieht es aus",  // previewSample
    "Vorschau",  // settingsGroupPreview
    "Textkontrast",  // settingsPreviewContrast
    "Glasdeckkraft",  // settingsPreviewOpacity
    "Kontur",  // previewContrastOutline
    "Band",  // previewContrastBand
    "Keiner",  // previewContrastPlain
    "Klar",  // previewOpacityClear
    "Leicht",  // previewOpacityLight
    "Mittel",  // previewOpacityMedium
    "Stark",  // previewOpacityStrong
    "Bildschirm",  // settingsPreviewScreen
    "Bildschirm mit Zeiger",  // previewScreenAuto
    "Hauptbildschirm",  // previewScreenPrimary
    "Status",  // settingsStatus
    "Cloud-Engine in Verwendung",  // settingsCloudActive
    "Nicht in Verwendung",  // settingsCloudInactive
    "Audiogeräte",  // settingsAudioAdvanced
    "Eingabegerät",  // settingsInputDevice
    "Ersatzeingabe (wenn das erste stumm ist)",  // settingsInputFallback
    "1. Wahl",  // micPrimary
    "2. Wahl (wenn die 1. ausfällt)",  // micBackup
    "Keine (Systemstandard)",  // micBackupNone
    "1. ↔ 2. tauschen",  // micSwap
    "Gerade in Verwendung: %@",  // micInUseFmt
    "Ausgabegerät",  // settingsOutputDevice
    "Gilt nur für die Soundeffekte von Velmora, nicht für die Systemausgabe.",  // settingsOutputDeviceHint
    "Ausgeschlossene Apps",  // excludedTitle
    "Wenn eine dieser Apps im Vordergrund ist, wird das Diktat nicht getippt — so landet deine Sprache nicht im falschen Fenster. Sprachbefehle funktionieren weiterhin.",  // excludedHint
    "App hinzufügen…",  // excludedAdd
    "Entfernen",  // excludedRemove
    "Keine Apps hinzugefügt",  // excludedEmpty
    "Diktat pausiert (ausgeschlossene App)",  // excludedPaused
    "Navigation",  // tabNav
    "Sag „registriere dieses Fenster als <Name>“, um das aktuelle Fenster zu speichern, und dann „gehe zu <Name>“, um per Stimme dorthin zurückzukehren. Funktioniert mit App-Fenstern.",  // navHint
    "Noch keine Ziele registriert",  // navEmpty
    "Entfernen",  // navRemove
    "App",  // navKindApp
    "Fenster",  // navKindWindow
    "Terminal-Tab",  // navKindTab
    "tmux-Fenster (optional)",  // navTmuxPlaceholder
    "KakaoTalk-Chatnavigation (experimentell)",  // navKakaoToggle
    "Experimentell: Das Verhalten kann sich mit KakaoTalk-Updates ändern.",  // navKakaoInfo
    "%@ — sprich weiter, um zu tippen",  // cmdKakaoOpenArgFmt
    "Bearbeiten…",  // navEditRow
    "Hinzufügen",  // navAddButton
    "Ziel bearbeiten",  // navEditTitle
    "Ziel hinzufügen",  // navAddTitle
    "Name",  // navFieldName
    "Art",  // navFieldKind
    "App",  // navFieldApp
    "Fenstertitel",  // navFieldParamWindow
    "Tab-Titel",  // navFieldParamTab
    "tmux-Fenster",  // navFieldTmux
    "Manuell eingeben…",  // navManualBundle
    "Bundle-ID",  // navManualBundlePlaceholder
    "Aus dem aktuellen Fenster neu erfassen",  // navCapture
    "Klick auf das Zielfenster… %d",  // navCaptureCountdownFmt
    "Erfassung abgeschlossen",  // navCaptureDone
    "Erfassung fehlgeschlagen",  // navCaptureFail
    "Ein anderes Ziel heißt bereits „%@“.",  // navNameTakenFmt
    "KI-Feinschliff verwenden",  // polishEnable
    "Die fertige Transkription wird mit deinem eigenen API-Schlüssel direkt an den Anbieter gesendet (ohne Umweg über uns) und vor dem Tippen geglättet. Schlägt das fehl, wird der Originaltext unverändert getippt. Der Schlüssel wird nur im Schlüsselbund gespeichert.",  // polishConsentBody
    "Bei Echtzeit-Eingabe aus (bereits live getippt)",  // polishRealtimeNotice
    "Grammatik",  // polishPresetGrammar
    "Formatierung",  // polishPresetFormat
    "Ins Englische übersetzen",  // polishPresetTranslate
    "Eigene",  // polishPresetCustom
    "Eigener Prompt",  // polishCustomLabel
    "z. B. Als höfliche geschäftliche E-Mail umformulieren",  // polishCustomPlaceholder
    "Cloud-Schlüssel der Transkription wird verwendet",  // polishKeyFallback
    "Modelle laden",  // loadModels
    "Wird geladen…",  // loadModelsLoading
    "Modelle konnten nicht geladen werden: %@",  // loadModelsFailFmt
    "Keine Modelle gefunden",  // loadModelsEmpty
    "%d Modelle geladen",  // loadModelsDoneFmt
    "HTTP %d",  // loadModelsHTTPFmt
    "Netzwerkfehler",  // loadModelsNetwork
    "Beim Diktieren kam eine andere App nach vorn: Der Rest liegt in der Zwischenablage.",  // typingTargetChanged
    "Wenn du dies einschaltest, wird dein Audio an den gewählten Anbieter gesendet (z. B. OpenAI, Groq). Die API-Kosten trägst du.\n\nDein API-Schlüssel wird nur im Schlüsselbund dieses Computers (Secret Service) gespeichert und nie an Velmora gesendet (es gibt keinen Server). Das Audio geht direkt an den Anbieter deiner Wahl.",  // cloudConsentBodyLinux
    "Die fertige Transkription wird mit deinem eigenen API-Schlüssel direkt an den Anbieter gesendet (ohne Umweg über uns) und vor dem Tippen geglättet. Schlägt das fehl, wird der Originaltext unverändert getippt. Der Schlüssel wird nur im Schlüsselbund (Secret Service) gespeichert.",  // polishConsentBodyLinux
    "Sichern im Schlüsselbund fehlgeschlagen. Bitte versuch es erneut.",  // cloudKeySaveFailBodyLinux
    "Drück die gewünschte Taste. Eine Sondertaste allein (Super rechts, Alt rechts, Strg rechts…) oder Sondertaste+Taste (z. B. Alt+Leertaste).\nEine normale Taste allein wird nicht angenommen (stört beim Tippen).\n\nAktuell: %@",  // pttBodyLinuxFmt
    "Standard (%@)",  // pttDefaultKeyFmt
    "Super",  // keySuper
    "Alt",  // keyAlt
    "Strg",  // keyCtrl
    "Umschalt",  // keyShift
    "%@ ist fertig. %@",  // agentDoneFmt
    "%@ braucht deine Aufmerksamkeit.",  // agentNeedsInputFmt
    "%@ bittet um Erlaubnis: %@. Erlauben?",  // agentPermAskFmt
    "Erlaubt.",  // agentPermAllowed
    "Abgelehnt.",  // agentPermDenied
    "Keine eindeutige Antwort. Bitte sieh im Terminal nach.",  // agentPermNoAnswer
    "Codex ist fertig. %@",  // codexDoneFmt
    "An Codex gesendet.",  // codexSent
    "Codex ist nicht installiert. Installiere zuerst die Codex-CLI.",  // codexNotFound
    "Die Codex-Aufgabe ist fehlgeschlagen.",  // codexFailed
    "Was soll Codex tun?",  // codexEmptyTask
    "Wartet auf deine gesprochene Antwort",  // agentWaitingTooltip
    "Agenten",  // tabAgent
    "Erfahre, wenn Coding-Agenten fertig sind, und antworte ihnen per Stimme.",  // settingsDescAgent
    "Agenten-Fernsteuerung",  // agentEnable
    "Erledigte Aufgaben vorlesen",  // agentAnnounce
    "Per Stimme erlauben oder ablehnen",  // agentVoicePermission
    "Antwortwartezeit",  // agentPermTimeout
    "Mit Claude Code verbinden",  // agentConnectClaude
    "Trennen",  // agentDisconnectClaude
    "Verbunden",  // agentStatusConnected
    "Nicht verbunden",  // agentStatusNotConnected
    "Claude-Code-Einstellungen konnten nicht aktualisiert werden: %@",  // agentConnectFailFmt
    "Die Hooks sind verbunden, aber die Sprachwerkzeuge (MCP) konnten nicht registriert werden, weil der Befehl claude nicht gefunden wurde.",  // agentMcpFailed
    "Sprachbefehl „Codex, …“",  // agentCodexEnable
    "Codex-Ordner",  // agentCodexFolder
    "Auswählen…",  // agentChooseFolder
    "Stimme für Hinweise",  // agentVoice
    "Automatisch (beste Stimme)",  // agentVoiceAuto
    "Premium",  // agentVoicePremium
    "Erweitert",  // agentVoiceEnhanced
    "Kostenlose hochwertige Stimmen: Systemeinstellungen > Bedienungshilfen > Gesprochene Inhalte",  // agentVoiceGetHint
    "Mit dieser Stimme lese ich dir deine Hinweise vor.",  // agentVoiceSample
    "Fertig-Satz",  // agentDonePhrase
    "Hinweis-Satz",  // agentNeedsPhrase
    "Standard",  // agentPhraseReset
    "{project} Projektname · {result} Ergebnis · {request} Anfrage. Leer = Standard.",  // agentPhraseHint
    "Gesprochene Zusammenfassung",  // agentSumStyle
    "Fazit in einer Zeile",  // agentSumOneLine
    "Fazit + meine To-dos",  // agentSumActions
    "Zwei oder drei Sätze",  // agentSumBrief
    "Selbst schreiben",  // agentSumCustom
    "Anweisung für die Zusammenfassung",  // agentSumCustomRow
    "z. B. Sag, ob die Tests bestanden sind, dann den nächsten Schritt",  // agentSumCustomPlaceholder
    "Länge",  // agentSumLength
    "Kurz",  // agentSumShort
    "Mittel",  // agentSumNormal
    "Lang",  // agentSumLong
    "Zuerst den Projektnamen nennen",  // agentSumProjectFirst
    "Anweisung an die Sitzung",  // agentSumPreview
    "Auf diesem Mac gefunden",  // ttsGroupFound
    "Systemstimmen",  // ttsGroupSystem
    "Ladbare Stimmen",  // ttsGroupModels
    "Weiblich %@",  // ttsFemaleFmt
    "Männlich %@",  // ttsMaleFmt
    "hohe Qualität",  // ttsHighQuality
    "wird geladen %@",  // ttsDownloadingFmt
    "Fehler",  // ttsFailed
    "einsatzbereit",  // ttsReadyHere
    "Server gefunden: %@",  // ttsServerFoundFmt
    "Systemstimme für diese Sprache",  // ttsSystemOnlyLang
    "Anhören",  // ttsPreview
    "Laden (%@)",  // ttsDownloadFmt
    "Löschen (%@)",  // ttsDeleteFmt
    "Abbrechen",  // ttsCancel
    "Erneut suchen",  // ttsRescan
    "Suche läuft",  // ttsScanning
    "Sprachmodell",  // ttsModelRow
    "Sprachmodell %@ laden (%@)?",  // ttsConfirmFmt
    "Es läuft nur auf diesem Mac. Bis es bereit ist, werden Hinweise mit der Systemstimme gelesen.",  // ttsConfirmBody
    "Antwortkarten",  // agentAnswerCard
    "Automatisch schließen",  // agentAutoClose
    "Aus",  // agentAutoCloseOff
    "%@ Min.",  // agentMinutesFmt
    "Letzte Antworten",  // menuRecentAnswers
    "Original kopieren",  // cardCopy
    "Einklappen",  // cardCollapse
    "Ausklappen",  // cardExpand
    "Schließen",  // cardClose
    "Hinweise dieses Ordners stummschalten",  // cardMuteFolder
    "Hinweise dieses Ordners wieder einschalten",  // cardUnmuteFolder
    "Claude Code (der Befehl claude) wurde nicht gefunden. Installiere es und versuch es dann erneut.",  // agentClaudeNotFound
    "Das Plug-in in Velmora fehlt. Installiere Velmora neu.",  // agentPluginBundleMissing
    "Bewege Velmora in den Ordner „Programme“, öffne es erneut und verbinde dann.",  // agentMoveToApplications
    "Sprechen zum Senden",  // cardReplySpeak
    "Arbeitet",  // cardReplyWorking
    "Ruht",  // cardReplyResting
    "Klicken und dann sprechen, um diese Sitzung fortzusetzen",  // cardReplyHint
    "Aus Karten antworten",  // agentCardReply
    "Antwortwartezeit",  // agentCardReplyWait
    "Fertig",  // cardStateDone
    "Hört zu",  // cardStateListening
    "Gesendet",  // cardStateSent
    "Kartentext",  // agentCardText
    "Kartendesign",  // agentCardTheme
    "Automatisch",  // cardThemeAuto
    "Hell",  // cardThemeLight
    "Dunkel",  // cardThemeDark
    "Terminalgrün",  // cardThemeTerminal
    "Solarized",  // cardThemeSolarized
    "System",  // cardFontSystem
    "Festbreite (SF Mono)",  // cardFontMono
    "Zeilenabstand %@",  // cardLineFmt
    "Hintergrunddeckkraft",  // cardOpacity
    "Kartenposition zurücksetzen",  // cardResetPlacement
    "Beim Darüberfahren zuhören",  // agentCardHoverListen
    "Wird gesendet",  // cardStateSending
    "Hinzufügen",  // cardStateAppend
    "Arbeitet — wird beim nächsten Schritt gesendet",  // cardAppendPending
    "Zugestellt",  // cardAppendDelivered
    "Neue Nachrichten",  // cardNewMessages
    "Für diese Sitzung ist kein Terminal bekannt: Eine Antwort geht über ihren Stop-Hook zurück, und der Agent liest sie als Hook-Rückmeldung, nicht als eigene Eingabe.",  // cardReplyHookOnly
    "Ruht gerade und kann deine Worte nicht annehmen",  // cardRestingTip
    "Ziehen zum Verschieben",  // cardGripTip
    "Nachricht",  // cardInputPlaceholder
    "Ruht gerade und kann nicht senden",  // cardRestingCantSend
    "Schnipsel",  // cardScraps
    "Anhang entfernen",  // cardAttachRemove
    "Kopiert",  // cardCopied
    "„%@“ ist zu groß zum Anhängen (höchstens 512 MB).",  // cardAttachTooLargeFmt
    "Ins Nachrichtenfeld übernehmen",  // cardHighlightToInput
    "Entfernen",  // cardHighlightRemove
    "Letzte Anhänge",  // cardRecentAttachments
    "Noch keine Schnipsel — markiere Text, um einen zu speichern",  // cardNoScraps
    "Zum Anhängen loslassen",  // cardDropToAttach
    "Loslassen, um es zur Nachricht hinzuzufügen",  // cardDropToInsert
    "Schnipsel merken",  // agentScrapRemember
    "Alle löschen",  // agentScrapClearAll
    "Im Terminal getippt",  // cardSourceTerminal
    "Gesprochen",  // cardSourceVoice
    "Diese Antwort konnte nicht angezeigt werden.",  // cardPageLoadFailed
    "Karte bei Terminal-Eingabe zeigen",  // agentTerminalOpensCard
    "Direkt nach Hinweisen antworten",  // agentQuickReply
    "Erfahre, wenn Claude Code fertig ist, und mach per Stimme weiter.",  // agentConnectPromptBody
    "Verbinden",  // agentConnectPromptConnect
    "Später",  // agentConnectPromptLater
    "Verbunden. Gilt für Claude-Code-Sitzungen, die du ab jetzt öffnest.",  // agentConnectDone
    "Plug-in %@",  // agentPluginFmt
    "Wird aktualisiert",  // agentStatusUpdating
    "neue Sitzung nötig",  // agentStatusNewSession
    "Die Einstellungen konnten nicht geöffnet werden",  // settingsLinkFailedTitle
    "Dieser Desktop hat keine Einstellungen für das Mikrofon. Prüfe in den Klangeinstellungen (oder mit pavucontrol), dass das Mikrofon angeschlossen, aktiviert und nicht stummgeschaltet ist.",  // settingsLinkMicrophoneHelp
    "Dieser Desktop hat keine Einstellungen für Barrierefreiheit. Schalte in den Desktop-Einstellungen unterstützende Technologien ein, damit Velmora Qor das aktive Textfeld lesen kann.",  // settingsLinkAccessibilityHelp
    "Dieser Desktop hat keine Klangeinstellungen. Wähle das Eingabegerät in den Klangeinstellungen oder in pavucontrol und dann im Menü von Velmora Qor.",  // settingsLinkSoundInputHelp
    "Alles aktuell",  // updateUpToDate
    "Velmora Qor %@ ist die neueste verfügbare Version.",  // updateUpToDateBodyFmt
    "Velmora Qor %@ ist verfügbar",  // updateFoundFmt
    "Du hast Version %@. Installiere die neue Version dort, woher du Velmora Qor hast.",  // updateFoundBodyFmt
    "Für diesen Build ist kein Update-Feed eingerichtet",  // updateNoFeed
    "Dieser Build sucht nicht nach Updates. Neue Versionen gibt es dort, woher du Velmora Qor installiert hast.",  // updateNoFeedBody
    "Die Suche nach Updates ist fehlgeschlagen",  // updateCheckFailed
    "Diese Version überspringen",  // updateSkipVersion
    "Später erinnern",  // updateRemindLater
    "%@ hat nicht geklappt",  // cmdFailedFmt
    "Sprachmodelle lassen sich in diesem Build nicht herunterladen. Die Suche findet ein Modell, das bereits auf diesem Computer liegt.",  // ttsNoDownloadNote
    "Das Sprachmodell %@ lässt sich in diesem Build nicht herunterladen.",  // ttsNoDownloadFmt
    "Engine nicht bereit: %@",  // statusEngineNotReadyFmt
    "Es läuft kein Schlüsselbund-Dienst, daher werden API-Schlüssel nur für diese Sitzung im Speicher gehalten. Gib sie nach einem Neustart erneut ein.",  // keysMemoryOnly
    "API-Schlüssel werden nicht gespeichert",  // keysMemoryOnlyTitle
    "1 Modell geladen",  // loadModelsDoneOne
    "Push-to-Talk-Taste: %@",  // pttKeyLabelFmt
    "Push-to-Talk braucht eine Arbeitsumgebung, die globale Tastenkürzel anbietet.",  // pttNeedsGlobalShortcuts
    "%@ rechts",  // keyRightFmt
    "%@ links",  // keyLeftFmt
    "Dieser Build hat keine Spracherkennung auf dem Gerät (Whisper, Qwen3-ASR). Wähle die Cloud-Engine.",  // engineNoOnDeviceRuntime
    "Die Systemstimmen stammen von espeak-ng. In diesem Build gibt es keine hochwertigeren Stimmen zum Hinzufügen.",  // agentVoiceGetHintLinux
    "Auf diesem Computer gefunden",  // ttsGroupFoundLinux
    "Es läuft nur auf diesem Computer. Bis es bereit ist, werden Hinweise mit der Systemstimme gelesen.",  // ttsConfirmBodyLinux
    "Webbrowser öffnen",  // cmdOpenBrowserLinux
    "Texteditor öffnen",  // cmdOpenTextEditorLinux
    "Das Mikrofon ist beim Sprechen ausgefallen – bitte sag das noch einmal.",  // takeLostMicInterrupted
    "Der Cloud-Server war nicht erreichbar (%@)",  // errCloudUnreachableFmt
    "Der Server hat auf %@ umgeleitet, das ist nicht erlaubt",  // errCloudRedirectRefusedFmt
    "Diktat verloren: %@",  // statusTakeFailedFmt
    "Ein Diktat konnte nicht transkribiert werden",  // takeFailedTitle
    "Das Diktat braucht einen Transkriptionsserver",  // firstStartCloudTitle
    "Dieser Build hat keine Erkennung auf dem Gerät: Er transkribiert auf einem OpenAI-kompatiblen Server (jeder solche Server, auch ein lokaler). Gib die Adresse des Servers und einen API-Schlüssel unter Einstellungen → Cloud ein.",  // firstStartCloudBody
    "Cloud-Einstellungen öffnen",  // btnOpenCloudSettings
    "Nicht jetzt",  // btnNotNow
    "Der Server hat mit einer Webseite geantwortet, nicht mit einer Transkription",  // errCloudWebPage
    "Der Cloud-Server hat die Verbindung ohne Antwort geschlossen",  // errCloudConnectionClosed
    "⚠️ Der Desktop hat das Tippen nicht erlaubt (erneut diktieren oder hier klicken und erlauben, wenn der Desktop fragt)",  // warnTypingConsent
    "Lade %@: %@ von %@",  // whisperDownloadingFmt
    "Kein Whisper-Modell: Der Modell-Hub ist nicht erreichbar und keines ist gespeichert. Kopiere %@ in einen neuen Ordner in %@ und wähle dann erneut Whisper.",  // whisperNoModelFmt
    "Diesem Prozessor fehlt AVX2, das die Erkennung auf dem Gerät braucht. Wähle die Cloud-Engine.",  // whisperCpuUnsupported
    "Whisper-Modell: %@",  // whisperDownloadFailedFmt
    "Das Diktat läuft auf diesem Computer",  // firstStartWhisperTitle
    "Das Whisper-Modell %@ (%@) wird einmalig vom Modell-Hub nach %@ geladen. Das Diktat beginnt, sobald es geladen ist; das Menü zeigt den Fortschritt. Um stattdessen auf einem Server zu transkribieren, wähle unter Engine „Cloud“.",  // firstStartWhisperBodyFmt
    "Mehr Wörter erkannt, als in die Sprechzeit passen",  // takeDroppedSpeechRate
});

}  // namespace qor
