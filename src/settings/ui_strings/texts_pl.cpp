// Polish interface texts ("pl"): one text per key, in the order of lkey_list.inc.
// Placeholders ("%@", "%d", "%.6f", "%%") match the English text of the same key, in the same order.
#include "settings/ui_strings/ui_texts.h"

namespace qor {

constexpr std::array<std::string_view, kLKeyCount> kUITexts_pl = uiTextsOfEveryKey({
    "Silnik",  // menuEngine
    "Język",  // menuLanguage
    "Mikrofon",  // menuMicSelect
    "Czułość mikrofonu",  // menuMicSensitivity
    "Testuj mikrofon",  // menuMicTest
    "Wyjście systemowe",  // menuSystemOutput
    "Szybkość reakcji",  // menuResponseSpeed
    "Automatyczny Enter",  // menuAutoEnter
    "Metoda wprowadzania",  // menuInputMode
    "Wyzwalacz wprowadzania",  // menuInputTrigger
    "Ustawienia słowa wywołania…",  // menuCallwordSettings
    "Słownik użytkownika…",  // menuUserDictionary
    "Słownictwo…",  // menuVocab
    "Otwieraj po zalogowaniu",  // menuLaunchAtLogin
    "Ostatnie frazy",  // menuRecentPhrases
    "Sprawdź uaktualnienia…",  // menuCheckUpdates
    "Zakończ",  // menuQuit
    "(brak)",  // menuNone
    "Laboratorium",  // menuLabs
    "Funkcje eksperymentalne — mogą się zmienić bez uprzedzenia",  // menuLabsNotice
    "Szybkość w czasie rzeczywistym",  // menuSpeedPreset
    "Stabilna (domyślnie)",  // rtSpeedStable
    "Szybka",  // rtSpeedFast
    "Najszybsza (więcej ciepła/baterii)",  // rtSpeedMax
    "⬆️ Nowa wersja %@ — Uaktualnij teraz",  // updateAvailableFmt
    "Klawisz „naciśnij i mów”: %@…",  // menuButtonKeyFmt
    "Słowo polecenia: %@",  // menuWakeWordFmt
    "Wszystko naraz (domyślnie)",  // inputBatch
    "W czasie rzeczywistym (beta)",  // inputRealtimeBeta
    "Zawsze włączone",  // triggerAlways
    "Naciśnij i mów",  // triggerButton
    "Słowo wywołania",  // triggerCallword
    "Szybko (1 s) — żwawo",  // speedFast
    "Średnio (2 s)",  // speedMedium
    "Wolno (3 s) — spokojna mowa",  // speedSlow
    "Wył.",  // enterOff
    "Natychmiast",  // enterImmediate
    "%@ s",  // secondsFmt
    "Automatyczny Enter w „%@”",  // enterAppFmt
    "Własne…",  // enterCustom
    "Własne… (%@)",  // enterCustomFmt
    "Własne opóźnienie automatycznego Entera",  // enterCustomTitle
    "Wpisz opóźnienie od 0,0 do 10,0 sekund (dozwolone ułamki, np. 1,5).",  // enterCustomBody
    "Wpisz liczbę od 0,0 do 10,0 sekund.",  // errEnterRange
    "Wczytywanie modelu…",  // statusLoading
    "Bezczynny",  // statusIdle
    "Słucham…",  // statusListening
    "Przetwarzanie…",  // statusProcessing
    "⏳ Wczytywanie modelu %d%%…",  // statusLoadingPctFmt
    "Sesja wprowadzania aktywna (słowo wywołania)",  // statusSessionActive
    "🎧 Przełączanie mikrofonu…",  // statusDeviceSwitching
    "⏳ Nadrabianie…",  // statusCatchingUp
    "⚠️ Potrzebne pozwolenie na mikrofon",  // warnMicPermission
    "⚠️ Potrzebne pozwolenie na dostępność (kliknij, aby otworzyć Ustawienia)",  // warnAccessibility
    "⚠️ Mikrofon milczy — sprawdź urządzenie wejściowe",  // warnSilence
    "⚠️ Nie udało się połączyć z mikrofonem",  // warnAudioFailure
    "⚠️ Przypięty mikrofon milczy → używany jest %@",  // warnPinnedFallbackFmt
    "Skonfigurujmy pozwolenia",  // permTitle
    "Zobacz, jak chronimy Twoją prywatność",  // permPrivacyLink
    "Mikrofon",  // permMicTitle
    "Potrzebny, aby słyszeć Twój głos i zamieniać go na tekst.",  // permMicDesc
    "Dostępność",  // permAxTitle
    "Potrzebna, aby wpisywać transkrybowany tekst w dowolnej aplikacji.",  // permAxDesc
    "Dozwolone",  // permAllowed
    "Pozwól",  // permAllow
    "Dalej",  // permContinue
    "Pozwolenia…",  // permMenuItem
    "Ten język jest dokładniej rozpoznawany przez silnik Whisper",  // engineHintTitle
    "W tym języku silnik Whisper zwykle rozpoznaje mowę dokładniej niż Qwen3. W każdej chwili możesz wrócić.",  // engineHintBody
    "Przełącz na Whisper",  // engineHintSwitch
    "Zostań przy Qwen3",  // engineHintKeep
    "Auto",  // sensAuto
    "Niska (1x) — z bliska",  // sensLow
    "Średnia (3x)",  // sensMedium
    "Wysoka (5x)",  // sensHigh
    "Bardzo wysoka (10x) — z daleka",  // sensVeryHigh
    "OK",  // btnOK
    "Anuluj",  // btnCancel
    "Zachowaj",  // btnSave
    "Zastosuj",  // btnApply
    "Użyj",  // btnUse
    "Zamknij",  // btnClose
    "Domyślny systemowy",  // micSystemDefault
    "🔄 Odśwież",  // micRefresh
    "Wynik testu mikrofonu",  // micTestResult
    "Poziom RMS: %.6f\nZalecana czułość: %@",  // micTestResultBodyFmt
    "Test mikrofonu nie powiódł się",  // micTestFailed
    "Sprawdź swój mikrofon.",  // micTestFailedBody
    "Słowo polecenia",  // wakeTitle
    "Powiedz to słowo przed poleceniem głosowym, np. „Komputer, głośniej”.",  // wakeBody
    "Komputer",  // wakeDefaultPlaceholder
    "Nie można zachować",  // wakeCantSave
    "Słowo polecenia musi mieć co najmniej 1 znak.",  // wakeCantSaveBody
    "Słownik użytkownika",  // dictTitle
    "Zamiany stosowane po dyktowaniu. Jedna w wierszu:  błędnie -> poprawnie",  // dictBody
    "Kopiuj",  // menuRecentCopy
    "Utwórz regułę zamiany…",  // menuRecentMakeRule
    "Utwórz regułę zamiany",  // dictRuleTitle
    "Wpisz błędną i poprawną pisownię. W górnym polu zostaw tylko tę część, która była błędna.",  // dictRuleBody
    "Błędna pisownia",  // dictRuleFromPlaceholder
    "Poprawna pisownia",  // dictRuleToPlaceholder
    "Zbyt długie reguły rzadko pasują. Zostaw tylko tę część, która była błędna.",  // dictRuleTooLong
    "📖 %@ → %@",  // dictVoiceAddedFmt
    "⚠️ Za krótkie, by zarejestrować (2+ znaki)",  // dictVoiceTooShort
    "⚠️ Za długie, by zarejestrować",  // dictVoiceTooLong
    "⚠️ Brak tekstu zastępczego, nie zarejestrowano",  // dictVoiceEmptyTo
    "Słownictwo",  // vocabTitle
    "Słownictwo — nazwy własne i terminy, które pomagają w rozpoznawaniu. Jedno słowo lub nazwa w wierszu.",  // vocabHint
    "Zamiany — poprawiaj błędną pisownię. Jedna w wierszu:  błędnie -> poprawnie",  // replHint
    "Zbyt wiele słów może obniżyć dokładność. Ogranicz się do około 30 lub mniej.",  // vocabTooMany
    "# Słowa, które aplikacja często źle słyszy — jedno w wierszu.\n# Wiersze zaczynające się od # są pomijane. Przykłady:\n# Velmora\n# Kubernetes\n# Dr. Nguyen",  // vocabExample
    "# Format:  błędnie -> poprawnie   (jedna w wierszu)\n# Stosowane automatycznie po dyktowaniu. Przykłady:\n# vel mo ra -> Velmora\n# q1 -> Qwen",  // replExample
    "Ten silnik nie korzysta ze słownictwa przy rozpoznawaniu. Zamiany nadal są stosowane.",  // vocabHintUnsupported
    "Klawisz „naciśnij i mów”",  // pttTitle
    "Naciśnij wybrany klawisz. Sam klawisz modyfikujący (prawy ⌘, prawy ⌥, Fn…) lub modyfikator+klawisz (np. ⌥Spacja).\nSam zwykły klawisz nie jest akceptowany (koliduje z pisaniem).\n\nObecnie: %@",  // pttBodyFmt
    "⌨︎ Czekam… naciśnij klawisz",  // pttWaiting
    "Wybrano: %@",  // pttSelectedFmt
    "Sam zwykły klawisz jest niedozwolony — naciśnij go z modyfikatorem",  // pttPlainKeyBlocked
    "Skrót zarezerwowany przez system — naciśnij inny klawisz",  // pttReservedBlocked
    "Domyślny (prawy ⌘)",  // pttDefaultRightCmd
    "Ustawienia słowa wywołania",  // callTitle
    "Powiedz słowo startu, aby zacząć pisać, i słowo stopu, aby skończyć. Pisanie kończy się też po czasie ciszy.",  // callBody
    "Słowo startu",  // callStartLabel
    "Zatrzymaj po ciszy (s)",  // callStopTimeoutLabel
    "Chmura (mój klucz API)",  // cloudTitle
    "Po włączeniu dźwięk jest wysyłany do wybranego dostawcy (np. OpenAI, Groq). Koszty API ponosisz Ty.\n\nKlucz API jest przechowywany tylko w pęku kluczy tego Maca i nigdy nie jest wysyłany do Velmora (nie ma serwera). Dźwięk trafia bezpośrednio do wybranego dostawcy.",  // cloudConsentBody
    "Klucz API",  // cloudKeyLabel
    "Zapisany klucz zostaje — wpisz nowy, aby go zastąpić (sk-...)",  // cloudKeyKeep
    "sk-...",  // cloudKeyPlaceholder
    "URL serwera (zgodny z OpenAI — wymagane https, http tylko dla serwera lokalnego)",  // cloudURLLabel
    "Model",  // cloudModelLabel
    "Usuń klucz · Wyłącz",  // cloudDeleteDisable
    "Sprawdź URL serwera",  // cloudURLInvalidTitle
    "URL jest nieprawidłowy.",  // cloudURLInvalidBody
    "Nie udało się zapisać klucza",  // cloudKeySaveFailTitle
    "Nie można zapisać w pęku kluczy. Spróbuj ponownie.",  // cloudKeySaveFailBody
    "Klucz zawiera znaki sterujące (np. znak nowego wiersza lub tabulator). Wklej tylko sam klucz.",  // cloudKeyControlCharsBody
    "Wpisz klucz API",  // cloudKeyNeededTitle
    "Transkrypcja w chmurze wymaga klucza API dostawcy.",  // cloudKeyNeededBody
    "Format URL jest nieprawidłowy",  // errURLMalformed
    "W polu URL serwera wpisz tylko adres. Klucz wpisz w polu Klucz API.",  // errURLQueryUserinfo
    "Ze względów bezpieczeństwa dozwolone jest tylko https (z wyjątkiem serwerów lokalnych)",  // errHTTPSOnly
    "Nie ustawiono klucza API",  // errNoKey
    "URL serwera jest nieprawidłowy",  // errServerURLBad
    "Klucz jest nieprawidłowy",  // errUnauthorized
    "Transkrypcja w chmurze nie powiodła się (HTTP %d)",  // errHTTPFmt
    "Odpowiedź z chmury była pusta",  // errEmptyResponse
    "Głośniej",  // cmdVolUp
    "Ciszej",  // cmdVolDown
    "Wycisz",  // cmdMute
    "Ustaw głośność",  // cmdVolSet
    "Głośność %@",  // cmdVolSetArgFmt
    "Jaśniej",  // cmdBrightUp
    "Ciemniej",  // cmdBrightDown
    "Zrzut ekranu",  // cmdScreenshot
    "Zrzut obszaru ekranu",  // cmdScreenshotRegion
    "Otwórz Findera",  // cmdFinderOpen
    "Nowy folder",  // cmdNewFolder
    "Zablokuj ekran",  // cmdLockScreen
    "Przełącz tryb ciemny",  // cmdDarkMode
    "Otwórz Siri",  // cmdSiri
    "Uruchom skrót",  // cmdShortcutRun
    "Skrót: %@",  // cmdShortcutRunArgFmt
    "Zarejestrowano %@",  // cmdNavRegisterArgFmt
    "Przejdź do %@",  // cmdNavGotoArgFmt
    "Otwórz aplikację",  // cmdAppLaunch
    "Otwórz %@",  // cmdAppLaunchArgFmt
    "Zakończ aplikację",  // cmdAppQuit
    "Zakończ %@",  // cmdAppQuitArgFmt
    "Przełącz aplikację",  // cmdAppSwitch
    "Przełącz na %@",  // cmdAppSwitchArgFmt
    "Polecenie głosowe",  // notifCommandTitle
    "Po dyktowaniu coś wpisano, więc polecenie nie zostało wykonane. Usłyszano: „%@”",  // commandNotRunFmt
    "Ustawienia…",  // settingsMenuItem
    "Ustawienia Velmora",  // settingsTitle
    "Ogólne",  // tabGeneral
    "Wprowadzanie",  // tabInput
    "Słownictwo i zamiany",  // tabVocab
    "Chmura",  // tabCloud
    "Szlif AI",  // tabPolish
    "Pozwolenia",  // tabPermissions
    "Wykluczone aplikacje",  // tabExcluded
    "[Laboratorium] %@",  // labsTabPrefixFmt
    "Silnik, język, uruchamianie i uaktualnienia.",  // settingsDescGeneral
    "Jak Velmora słucha, pisze i korzysta z mikrofonu.",  // settingsDescInput
    "Naucz Velmora nazw i terminów oraz poprawiaj słowa, które często myli.",  // settingsDescVocab
    "Dostęp, którego Velmora potrzebuje, aby Cię słyszeć i pisać za Ciebie.",  // settingsDescPermissions
    "Transkrybuj na serwerze zgodnym z OpenAI, używając własnego klucza API.",  // settingsDescCloud
    "Pozwól modelowi AI uporządkować końcowy tekst przed wpisaniem.",  // settingsDescPolish
    "Aplikacje, w których dyktowany tekst nigdy nie jest wpisywany.",  // settingsDescExcluded
    "Przechodź głosem do zapisanych okien i kart.",  // settingsDescNav
    "Rozpoznawanie",  // settingsGroupRecognition
    "Aplikacja",  // settingsGroupApp
    "Słuchanie",  // settingsGroupListening
    "Pisanie",  // settingsGroupTyping
    "Mikrofon",  // settingsGroupMic
    "Język aplikacji",  // settingsAppLanguage
    "Zgodnie z systemem (%@)",  // settingsFollowsSystemFmt
    "Słowo polecenia",  // settingsWakeLabel
    "Słowo stopu",  // settingsStopWord
    "Nagraj klawisz…",  // settingsRecordKey
    "Informacje",  // settingsGroupAbout
    "Wersja",  // settingsVersion
    "Velmora — informacje…",  // settingsAboutButton
    "Zachowuj dane głosowe lokalnie",  // settingsVoiceArchive
    "Czas ciszy (s)",  // settingsCallTimeout
    "Podgląd na żywo",  // settingsLivePreview
    "Położenie",  // settingsPreviewPosition
    "Rozmiar tekstu",  // settingsPreviewFontSize
    "Dół ekranu",  // previewPosScreenBottom
    "Góra ekranu",  // previewPosScreenTop
    "Dół okna",  // previewPosWindowBottom
    "Pod kursorem",  // previewPosCaret
    "Mały",  // previewSizeSmall
    "Średni",  // previewSizeMedium
    "Duży",  // previewSizeLarge
    "Bardzo duży",  // previewSizeXLarge
    "Tak to wygląda",  // previewSample
    "Podgląd",  // settingsGroupPreview
    "Kontrast tekstu",  // settingsPreviewContrast
    "Krycie szkła",  // settingsPreviewOpacity
    "Obrys",  // previewContrastOutline
    "Pasek",  // previewContrastBand
    "Brak",  // previewContrastPlain
    "Przezroczyste",  // previewOpacityClear
    "Lekkie",  // previewOpacityLight
    "Średnie",  // previewOpacityMedium
    "Mocne",  // previewOpacityStrong
    "Monitor",  // settingsPreviewScreen
    "Ekran ze wskaźnikiem",  // previewScreenAuto
    "Główny monitor",  // previewScreenPrimary
    "Stan",  // settingsStatus
    "Używany jest silnik w chmurze",  // settingsCloudActive
    "Nieużywany",  // settingsCloudInactive
    "Urządzenia audio",  // settingsAudioAdvanced
    "Urządzenie wejściowe",  // settingsInputDevice
    "Zapasowe wejście (gdy pierwsze milczy)",  // settingsInputFallback
    "1. wybór",  // micPrimary
    "2. wybór (gdy 1. zawiedzie)",  // micBackup
    "Brak (domyślny systemowy)",  // micBackupNone
    "Zamień 1. ↔ 2.",  // micSwap
    "Teraz używany: %@",  // micInUseFmt
    "Urządzenie wyjściowe",  // settingsOutputDevice
    "Dotyczy tylko efektów dźwiękowych Velmora, nie wyjścia systemowego.",  // settingsOutputDeviceHint
    "Wykluczone aplikacje",  // excludedTitle
    "Gdy jedna z tych aplikacji jest na pierwszym planie, dyktowany tekst nie jest wpisywany — dzięki temu Twoja mowa nie trafi do niewłaściwego okna. Polecenia głosowe nadal działają.",  // excludedHint
    "Dodaj aplikację…",  // excludedAdd
    "Usuń",  // excludedRemove
    "Nie dodano aplikacji",  // excludedEmpty
    "Dyktowanie wstrzymane (wykluczona aplikacja)",  // excludedPaused
    "Nawigacja",  // tabNav
    "Powiedz „zarejestruj to okno jako <nazwa>”, aby zapisać bieżące okno, a potem „przejdź do <nazwa>”, aby wrócić do niego głosem. Działa z oknami aplikacji.",  // navHint
    "Nie zarejestrowano jeszcze celów",  // navEmpty
    "Usuń",  // navRemove
    "Aplikacja",  // navKindApp
    "Okno",  // navKindWindow
    "Karta terminala",  // navKindTab
    "Okno tmux (opcjonalnie)",  // navTmuxPlaceholder
    "Nawigacja po czatach KakaoTalk (eksperymentalna)",  // navKakaoToggle
    "Eksperymentalne: działanie może się zmienić po uaktualnieniach KakaoTalk.",  // navKakaoInfo
    "%@ — mów dalej, aby pisać",  // cmdKakaoOpenArgFmt
    "Edytuj…",  // navEditRow
    "Dodaj",  // navAddButton
    "Edytuj cel",  // navEditTitle
    "Dodaj cel",  // navAddTitle
    "Nazwa",  // navFieldName
    "Rodzaj",  // navFieldKind
    "Aplikacja",  // navFieldApp
    "Tytuł okna",  // navFieldParamWindow
    "Tytuł karty",  // navFieldParamTab
    "Okno tmux",  // navFieldTmux
    "Wpisz ręcznie…",  // navManualBundle
    "Identyfikator pakietu",  // navManualBundlePlaceholder
    "Przechwyć ponownie z bieżącego okna",  // navCapture
    "Kliknij okno, do którego chcesz przejść… %d",  // navCaptureCountdownFmt
    "Przechwycono",  // navCaptureDone
    "Nie udało się przechwycić",  // navCaptureFail
    "Inny cel ma już nazwę „%@”.",  // navNameTakenFmt
    "Używaj szlifu AI",  // polishEnable
    "Końcowa transkrypcja jest wysyłana z Twoim własnym kluczem API bezpośrednio do dostawcy (nie przez nas) i szlifowana przed wpisaniem. Jeśli to się nie uda, oryginalny tekst zostanie wpisany bez zmian. Klucz jest przechowywany tylko w pęku kluczy.",  // polishConsentBody
    "Wyłączone przy wprowadzaniu w czasie rzeczywistym (tekst już wpisany na żywo)",  // polishRealtimeNotice
    "Gramatyka",  // polishPresetGrammar
    "Formatowanie",  // polishPresetFormat
    "Przetłumacz na angielski",  // polishPresetTranslate
    "Własny",  // polishPresetCustom
    "Własny prompt",  // polishCustomLabel
    "np. Przepisz jako uprzejmy e-mail służbowy",  // polishCustomPlaceholder
    "Używany jest klucz chmury do transkrypcji",  // polishKeyFallback
    "Wczytaj modele",  // loadModels
    "Wczytywanie…",  // loadModelsLoading
    "Nie udało się wczytać modeli: %@",  // loadModelsFailFmt
    "Nie znaleziono modeli",  // loadModelsEmpty
    "Wczytane modele: %d",  // loadModelsDoneFmt
    "HTTP %d",  // loadModelsHTTPFmt
    "Błąd sieci",  // loadModelsNetwork
    "Podczas dyktowania na pierwszy plan wyszła inna aplikacja: reszta jest w schowku.",  // typingTargetChanged
    "Po włączeniu dźwięk jest wysyłany do wybranego dostawcy (np. OpenAI, Groq). Koszty API ponosisz Ty.\n\nKlucz API jest przechowywany tylko w pęku kluczy tego komputera (Secret Service) i nigdy nie jest wysyłany do Velmora (nie ma serwera). Dźwięk trafia bezpośrednio do wybranego dostawcy.",  // cloudConsentBodyLinux
    "Końcowa transkrypcja jest wysyłana z Twoim własnym kluczem API bezpośrednio do dostawcy (nie przez nas) i szlifowana przed wpisaniem. Jeśli to się nie uda, oryginalny tekst zostanie wpisany bez zmian. Klucz jest przechowywany tylko w pęku kluczy (Secret Service).",  // polishConsentBodyLinux
    "Nie można zapisać w pęku kluczy. Spróbuj ponownie.",  // cloudKeySaveFailBodyLinux
    "Naciśnij wybrany klawisz. Sam klawisz modyfikujący (prawy Super, prawy Alt, prawy Ctrl…) lub modyfikator+klawisz (np. Alt+Spacja).\nSam zwykły klawisz nie jest akceptowany (koliduje z pisaniem).\n\nObecnie: %@",  // pttBodyLinuxFmt
    "Domyślny (%@)",  // pttDefaultKeyFmt
    "Super",  // keySuper
    "Alt",  // keyAlt
    "Ctrl",  // keyCtrl
    "Shift",  // keyShift
    "%@ skończył. %@",  // agentDoneFmt
    "%@ potrzebuje Twojej uwagi.",  // agentNeedsInputFmt
    "%@ prosi o pozwolenie: %@. Pozwolić?",  // agentPermAskFmt
    "Pozwolono.",  // agentPermAllowed
    "Odmówiono.",  // agentPermDenied
    "Brak jasnej odpowiedzi. Sprawdź terminal.",  // agentPermNoAnswer
    "Codex skończył. %@",  // codexDoneFmt
    "Wysłano do Codex.",  // codexSent
    "Codex nie jest zainstalowany. Najpierw zainstaluj Codex CLI.",  // codexNotFound
    "Zadanie Codex nie powiodło się.",  // codexFailed
    "Co ma zrobić Codex?",  // codexEmptyTask
    "Czekam na Twoją odpowiedź głosową",  // agentWaitingTooltip
    "Agenci",  // tabAgent
    "Słyszysz, gdy agenci kodujący kończą pracę, i odpowiadasz im głosem.",  // settingsDescAgent
    "Zdalne sterowanie agentami",  // agentEnable
    "Odczytuj ukończone zadania",  // agentAnnounce
    "Pozwalaj lub odmawiaj głosem",  // agentVoicePermission
    "Czas oczekiwania na odpowiedź",  // agentPermTimeout
    "Połącz z Claude Code",  // agentConnectClaude
    "Rozłącz",  // agentDisconnectClaude
    "Połączono",  // agentStatusConnected
    "Nie połączono",  // agentStatusNotConnected
    "Nie udało się uaktualnić ustawień Claude Code: %@",  // agentConnectFailFmt
    "Hooki są połączone, ale nie udało się zarejestrować narzędzi głosowych (MCP), bo nie znaleziono polecenia claude.",  // agentMcpFailed
    "Polecenie głosowe „Codex, …”",  // agentCodexEnable
    "Folder Codex",  // agentCodexFolder
    "Wybierz…",  // agentChooseFolder
    "Głos powiadomień",  // agentVoice
    "Automatyczny (najlepszy głos)",  // agentVoiceAuto
    "Premium",  // agentVoicePremium
    "Rozszerzony",  // agentVoiceEnhanced
    "Darmowe głosy wysokiej jakości: Ustawienia systemowe > Dostępność > Odczytywana zawartość",  // agentVoiceGetHint
    "Będę odczytywać Twoje powiadomienia tym głosem.",  // agentVoiceSample
    "Fraza po ukończeniu",  // agentDonePhrase
    "Fraza, gdy potrzebna uwaga",  // agentNeedsPhrase
    "Domyślna",  // agentPhraseReset
    "{project} nazwa projektu · {result} wynik · {request} prośba. Puste = domyślna.",  // agentPhraseHint
    "Podsumowanie głosowe",  // agentSumStyle
    "Wniosek w jednym zdaniu",  // agentSumOneLine
    "Wniosek + moje zadania",  // agentSumActions
    "Dwa lub trzy zdania",  // agentSumBrief
    "Własne",  // agentSumCustom
    "Instrukcja podsumowania",  // agentSumCustomRow
    "np. Powiedz, czy testy przeszły, a potem następny krok",  // agentSumCustomPlaceholder
    "Długość",  // agentSumLength
    "Krótko",  // agentSumShort
    "Średnio",  // agentSumNormal
    "Długo",  // agentSumLong
    "Najpierw nazwa projektu",  // agentSumProjectFirst
    "Instrukcja dla sesji",  // agentSumPreview
    "Znalezione na tym Macu",  // ttsGroupFound
    "Głosy systemowe",  // ttsGroupSystem
    "Głosy do pobrania",  // ttsGroupModels
    "Kobieta %@",  // ttsFemaleFmt
    "Mężczyzna %@",  // ttsMaleFmt
    "wysoka jakość",  // ttsHighQuality
    "pobieranie %@",  // ttsDownloadingFmt
    "błąd",  // ttsFailed
    "gotowy do użycia",  // ttsReadyHere
    "Znaleziono serwer: %@",  // ttsServerFoundFmt
    "głos systemowy dla tego języka",  // ttsSystemOnlyLang
    "Odsłuchaj",  // ttsPreview
    "Pobierz (%@)",  // ttsDownloadFmt
    "Usuń (%@)",  // ttsDeleteFmt
    "Anuluj",  // ttsCancel
    "Szukaj ponownie",  // ttsRescan
    "Szukanie",  // ttsScanning
    "Model głosu",  // ttsModelRow
    "Pobrać model głosu %@ (%@)?",  // ttsConfirmFmt
    "Działa tylko na tym Macu. Do czasu gotowości powiadomienia używają głosu systemowego.",  // ttsConfirmBody
    "Karty odpowiedzi",  // agentAnswerCard
    "Zamykaj automatycznie",  // agentAutoClose
    "Wył.",  // agentAutoCloseOff
    "%@ min",  // agentMinutesFmt
    "Ostatnie odpowiedzi",  // menuRecentAnswers
    "Kopiuj oryginał",  // cardCopy
    "Zwiń",  // cardCollapse
    "Rozwiń",  // cardExpand
    "Zamknij",  // cardClose
    "Wycisz powiadomienia tego folderu",  // cardMuteFolder
    "Włącz ponownie powiadomienia tego folderu",  // cardUnmuteFolder
    "Nie znaleziono Claude Code (polecenia claude). Zainstaluj je i spróbuj ponownie.",  // agentClaudeNotFound
    "Brakuje wtyczki w Velmora. Zainstaluj Velmora ponownie.",  // agentPluginBundleMissing
    "Przenieś Velmora do folderu Aplikacje, otwórz ją ponownie, a potem połącz.",  // agentMoveToApplications
    "Mów, aby wysłać",  // cardReplySpeak
    "Pracuje",  // cardReplyWorking
    "Odpoczywa",  // cardReplyResting
    "Kliknij i mów, aby kontynuować tę sesję",  // cardReplyHint
    "Odpowiadaj z kart",  // agentCardReply
    "Czas oczekiwania na odpowiedź",  // agentCardReplyWait
    "Gotowe",  // cardStateDone
    "Słucham",  // cardStateListening
    "Wysłano",  // cardStateSent
    "Tekst karty",  // agentCardText
    "Motyw karty",  // agentCardTheme
    "Auto",  // cardThemeAuto
    "Jasny",  // cardThemeLight
    "Ciemny",  // cardThemeDark
    "Zieleń terminala",  // cardThemeTerminal
    "Solarized",  // cardThemeSolarized
    "Systemowa",  // cardFontSystem
    "Stałej szerokości (SF Mono)",  // cardFontMono
    "Wiersz %@",  // cardLineFmt
    "Krycie tła",  // cardOpacity
    "Przywróć położenie karty",  // cardResetPlacement
    "Słuchaj po najechaniu",  // agentCardHoverListen
    "Wysyłanie",  // cardStateSending
    "Dołącz",  // cardStateAppend
    "Pracuje — wyśle w następnym kroku",  // cardAppendPending
    "Dostarczono",  // cardAppendDelivered
    "Nowe wiadomości",  // cardNewMessages
    "Terminal tej sesji jest nieznany: odpowiedź wraca przez jej hook Stop, a agent czyta ją jako informację z hooka, nie jako twoje polecenie.",  // cardReplyHookOnly
    "Odpoczywa, więc nie przyjmie Twoich słów",  // cardRestingTip
    "Przeciągnij, aby przesunąć",  // cardGripTip
    "Wiadomość",  // cardInputPlaceholder
    "Odpoczywa, więc nie może wysłać",  // cardRestingCantSend
    "Wycinki",  // cardScraps
    "Usuń załącznik",  // cardAttachRemove
    "Skopiowano",  // cardCopied
    "„%@” jest za duży, by go załączyć (maks. 512 MB).",  // cardAttachTooLargeFmt
    "Wstaw do pola wiadomości",  // cardHighlightToInput
    "Usuń",  // cardHighlightRemove
    "Ostatnie załączniki",  // cardRecentAttachments
    "Brak wycinków — zaznacz tekst przeciągnięciem, aby go zapisać",  // cardNoScraps
    "Upuść, aby załączyć",  // cardDropToAttach
    "Upuść, aby dodać do wiadomości",  // cardDropToInsert
    "Zapamiętuj wycinki",  // agentScrapRemember
    "Wyczyść wszystko",  // agentScrapClearAll
    "Wpisane w terminalu",  // cardSourceTerminal
    "Wypowiedziane",  // cardSourceVoice
    "Nie udało się wyświetlić tej odpowiedzi.",  // cardPageLoadFailed
    "Pokazuj kartę dla wpisów w terminalu",  // agentTerminalOpensCard
    "Odpowiadaj zaraz po powiadomieniach",  // agentQuickReply
    "Dowiedz się, gdy Claude Code skończy, i prowadź pracę dalej głosem.",  // agentConnectPromptBody
    "Połącz",  // agentConnectPromptConnect
    "Później",  // agentConnectPromptLater
    "Połączono. Dotyczy sesji Claude Code otwieranych od teraz.",  // agentConnectDone
    "wtyczka %@",  // agentPluginFmt
    "Uaktualnianie",  // agentStatusUpdating
    "potrzebna nowa sesja",  // agentStatusNewSession
    "Nie udało się otworzyć ustawień",  // settingsLinkFailedTitle
    "Ten pulpit nie ma panelu ustawień mikrofonu. W ustawieniach dźwięku (lub w pavucontrol) sprawdź, czy mikrofon jest podłączony, włączony i nie wyciszony.",  // settingsLinkMicrophoneHelp
    "Ten pulpit nie ma panelu dostępności. Włącz technologie wspomagające w ustawieniach pulpitu, aby Velmora Qor mógł odczytać aktywne pole tekstowe.",  // settingsLinkAccessibilityHelp
    "Ten pulpit nie ma panelu ustawień dźwięku. Wybierz urządzenie wejściowe w ustawieniach dźwięku lub w pavucontrol, a potem w menu Velmora Qor.",  // settingsLinkSoundInputHelp
    "Masz najnowszą wersję",  // updateUpToDate
    "Velmora Qor %@ to najnowsza dostępna wersja.",  // updateUpToDateBodyFmt
    "Dostępna jest wersja Velmora Qor %@",  // updateFoundFmt
    "Masz wersję %@. Zainstaluj nową wersję ze źródła, z którego masz Velmora Qor.",  // updateFoundBodyFmt
    "Ta kompilacja nie ma ustawionego źródła aktualizacji",  // updateNoFeed
    "Ta kompilacja nie sprawdza aktualizacji. Nowe wersje pobieraj ze źródła, z którego zainstalowano Velmora Qor.",  // updateNoFeedBody
    "Sprawdzanie aktualizacji nie powiodło się",  // updateCheckFailed
    "Pomiń tę wersję",  // updateSkipVersion
    "Przypomnij później",  // updateRemindLater
    "%@ nie zadziałało",  // cmdFailedFmt
    "Ta wersja nie może pobierać modeli głosu. Wyszukiwanie znajdzie model, który już jest na tym komputerze.",  // ttsNoDownloadNote
    "Modelu głosu %@ nie można pobrać w tej wersji.",  // ttsNoDownloadFmt
    "Silnik nie jest gotowy: %@",  // statusEngineNotReadyFmt
    "Nie działa żadna usługa pęku kluczy, więc klucze API są trzymane w pamięci tylko do końca tej sesji. Po ponownym uruchomieniu wpisz je jeszcze raz.",  // keysMemoryOnly
    "Klucze API nie są zapisywane",  // keysMemoryOnlyTitle
    "Wczytano 1 model",  // loadModelsDoneOne
    "Klawisz „naciśnij i mów”: %@",  // pttKeyLabelFmt
    "Funkcja „Naciśnij i mów” wymaga pulpitu, który oferuje globalne skróty klawiszowe.",  // pttNeedsGlobalShortcuts
    "Prawy %@",  // keyRightFmt
    "Lewy %@",  // keyLeftFmt
    "Ta wersja nie ma rozpoznawania mowy na urządzeniu (Whisper, Qwen3-ASR). Wybierz silnik w chmurze.",  // engineNoOnDeviceRuntime
    "Głosy systemowe pochodzą z espeak-ng. Ta wersja nie ma głosów wyższej jakości do dodania.",  // agentVoiceGetHintLinux
    "Znalezione na tym komputerze",  // ttsGroupFoundLinux
    "Działa tylko na tym komputerze. Do czasu gotowości powiadomienia używają głosu systemowego.",  // ttsConfirmBodyLinux
    "Otwórz przeglądarkę",  // cmdOpenBrowserLinux
    "Otwórz edytor tekstu",  // cmdOpenTextEditorLinux
    "Mikrofon przestał działać, gdy mówiłeś — powiedz to jeszcze raz.",  // takeLostMicInterrupted
    "Nie udało się połączyć z serwerem w chmurze (%@)",  // errCloudUnreachableFmt
    "Serwer przekierował do %@, co jest niedozwolone",  // errCloudRedirectRefusedFmt
    "Dyktowanie utracone: %@",  // statusTakeFailedFmt
    "Nie udało się przepisać dyktowania",  // takeFailedTitle
    "Dyktowanie wymaga serwera transkrypcji",  // firstStartCloudTitle
    "Ta wersja nie ma rozpoznawania na urządzeniu: przepisuje mowę na serwerze zgodnym z OpenAI (dowolnym, także lokalnym). Wpisz adres serwera i klucz API w Ustawienia → Chmura.",  // firstStartCloudBody
    "Otwórz ustawienia chmury",  // btnOpenCloudSettings
    "Nie teraz",  // btnNotNow
    "Serwer odpowiedział stroną internetową, a nie transkrypcją",  // errCloudWebPage
    "Serwer w chmurze zamknął połączenie bez odpowiedzi",  // errCloudConnectionClosed
    "⚠️ Pulpit nie zezwolił na pisanie (podyktuj ponownie lub kliknij tutaj i zezwól, gdy pulpit zapyta)",  // warnTypingConsent
    "Pobieranie %@: %@ z %@",  // whisperDownloadingFmt
    "Brak modelu Whisper: centrum modeli jest nieosiągalne i żaden nie jest zapisany. Skopiuj %@ do nowego folderu w %@, a potem wybierz ponownie Whisper.",  // whisperNoModelFmt
    "Ten procesor nie ma AVX2, którego wymaga rozpoznawanie na urządzeniu. Wybierz silnik w chmurze.",  // whisperCpuUnsupported
    "Model Whisper: %@",  // whisperDownloadFailedFmt
    "Dyktowanie działa na tym komputerze",  // firstStartWhisperTitle
    "Model Whisper %@ (%@) jest jednorazowo pobierany z centrum modeli do %@. Dyktowanie zacznie się, gdy zostanie wczytany; menu pokazuje postęp. Aby transkrybować na serwerze, wybierz Chmura w menu Silnik.",  // firstStartWhisperBodyFmt
    "Więcej słów, niż mieści się w czasie mówienia",  // takeDroppedSpeechRate
});

}  // namespace qor
