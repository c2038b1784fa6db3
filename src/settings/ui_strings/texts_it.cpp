// Italian interface texts ("it"): one text per key, in the order of lkey_list.inc.
// Placeholders ("%@", "%d", "%.6f", "%%") match the English text of the same key, in the same order.
#include "settings/ui_strings/ui_texts.h"

namespace qor {

// Builds the Italian text table at compile time as views of string literals, so nothing is
// allocated or freed and the views stay valid for the whole run. An entry is tied to its key by
// position alone: "Motore" is index 0, "Lingua" index 1, and the key names at the line ends are
// plain comments the compiler ignores. Swapping two lines therefore still compiles but puts each
// text under the other's key. A dropped comma joins two neighbouring literals into one text and
// moves every later entry up by one. Keep literal percent signs doubled in format texts, as in
// "%d%%", where 40 gives "40%".
constexpr std::array<std::string_view, kLKeyCount> kUITexts_it = uiTextsOfEveryKey({
    "Motore",  // menuEngine
    "Lingua",  // menuLanguage
    "Microfono",  // menuMicSelect
    "Sensibilità del microfono",  // menuMicSensitivity
    "Prova microfono",  // menuMicTest
    "Uscita di sistema",  // menuSystemOutput
    "Velocità di risposta",  // menuResponseSpeed
    "Invio automatico",  // menuAutoEnter
    "Metodo di inserimento",  // menuInputMode
    "Attivazione dell’inserimento",  // menuInputTrigger
    "Impostazioni parola di chiamata…",  // menuCallwordSettings
    "Dizionario utente…",  // menuUserDictionary
    "Vocabolario…",  // menuVocab
    "Apri al login",  // menuLaunchAtLogin
    "Frasi recenti",  // menuRecentPhrases
    "Controlla aggiornamenti…",  // menuCheckUpdates
    "Esci",  // menuQuit
    "(nessuno)",  // menuNone
    "Labs",  // menuLabs
    "Funzioni sperimentali — possono cambiare senza preavviso",  // menuLabsNotice
    "Velocità in tempo reale",  // menuSpeedPreset
    "Stabile (predefinita)",  // rtSpeedStable
    "Veloce",  // rtSpeedFast
    "Massima (più calore/batteria)",  // rtSpeedMax
    "⬆️ Nuova versione %@ — Aggiorna ora",  // updateAvailableFmt
    "Tasto premi per parlare: %@…",  // menuButtonKeyFmt
    "Parola di comando: %@",  // menuWakeWordFmt
    "Tutto insieme (predefinito)",  // inputBatch
    "In tempo reale (beta)",  // inputRealtimeBeta
    "Sempre attivo",  // triggerAlways
    "Premi per parlare",  // triggerButton
    "Parola di chiamata",  // triggerCallword
    "Veloce (1 s) — scattante",  // speedFast
    "Media (2 s)",  // speedMedium
    "Lenta (3 s) — per parlare con calma",  // speedSlow
    "No",  // enterOff
    "Immediato",  // enterImmediate
    "%@ s",  // secondsFmt
    "Invio automatico in “%@”",  // enterAppFmt
    "Personalizzato…",  // enterCustom
    "Personalizzato… (%@)",  // enterCustomFmt
    "Ritardo personalizzato dell’invio automatico",  // enterCustomTitle
    "Inserisci un ritardo tra 0.0 e 10.0 secondi (decimali ammessi, ad es. 1.5).",  // enterCustomBody
    "Inserisci un numero tra 0.0 e 10.0 secondi.",  // errEnterRange
    "Caricamento del modello…",  // statusLoading
    "Inattivo",  // statusIdle
    "In ascolto…",  // statusListening
    "Elaborazione…",  // statusProcessing
    "⏳ Caricamento del modello %d%%…",  // statusLoadingPctFmt
    "Sessione di inserimento attiva (parola di chiamata)",  // statusSessionActive
    "🎧 Cambio microfono…",  // statusDeviceSwitching
    "⏳ Recupero del ritardo…",  // statusCatchingUp
    "⚠️ Serve il permesso per il microfono",  // warnMicPermission
    "⚠️ Serve il permesso di accessibilità (fai clic per aprire le Impostazioni)",  // warnAccessibility
    "⚠️ Microfono silenzioso — controlla il dispositivo di ingresso",  // warnSilence
    "⚠️ Connessione al microfono non riuscita",  // warnAudioFailure
    "⚠️ Microfono fissato silenzioso → uso %@",  // warnPinnedFallbackFmt
    "Configuriamo i permessi",  // permTitle
    "Scopri come è protetta la tua privacy",  // permPrivacyLink
    "Microfono",  // permMicTitle
    "Serve per sentire la tua voce e trasformarla in testo.",  // permMicDesc
    "Accessibilità",  // permAxTitle
    "Serve per scrivere il testo trascritto in qualsiasi app.",  // permAxDesc
    "Consentito",  // permAllowed
    "Consenti",  // permAllow
    "Continua",  // permContinue
    "Permessi…",  // permMenuItem
    "Questa lingua è più precisa con il motore Whisper",  // engineHintTitle
    "Per questa lingua il motore Whisper di solito riconosce il parlato con più precisione di Qwen3. Puoi tornare indietro in qualsiasi momento.",  // engineHintBody
    "Passa a Whisper",  // engineHintSwitch
    "Tieni Qwen3",  // engineHintKeep
    "Automatica",  // sensAuto
    "Bassa (1x) — da vicino",  // sensLow
    "Media (3x)",  // sensMedium
    "Alta (5x)",  // sensHigh
    "Molto alta (10x) — da lontano",  // sensVeryHigh
    "OK",  // btnOK
    "Annulla",  // btnCancel
    "Salva",  // btnSave
    "Applica",  // btnApply
    "Usa",  // btnUse
    "Chiudi",  // btnClose
    "Predefinito di sistema",  // micSystemDefault
    "🔄 Aggiorna",  // micRefresh
    "Risultato della prova del microfono",  // micTestResult
    "Livello RMS: %.6f\nSensibilità consigliata: %@",  // micTestResultBodyFmt
    "Prova del microfono non riuscita",  // micTestFailed
    "Controlla il microfono.",  // micTestFailedBody
    "Parola di comando",  // wakeTitle
    "Pronuncia questa parola prima di un comando vocale, ad es. “Computer, alza il volume”.",  // wakeBody
    "Computer",  // wakeDefaultPlaceholder
    "Impossibile salvare",  // wakeCantSave
    "La parola di comando deve avere almeno 1 carattere.",  // wakeCantSaveBody
    "Dizionario utente",  // dictTitle
    "Sostituzioni applicate dopo la dettatura. Una per riga:  sbagliato -> corretto",  // dictBody
    "Copia",  // menuRecentCopy
    "Crea regola di sostituzione…",  // menuRecentMakeRule
    "Crea regola di sostituzione",  // dictRuleTitle
    "Inserisci la grafia sbagliata e quella corretta. Nel campo in alto lascia solo la parte sbagliata.",  // dictRuleBody
    "Grafia sbagliata",  // dictRuleFromPlaceholder
    "Grafia corretta",  // dictRuleToPlaceholder
    "Le regole troppo lunghe raramente corrispondono. Lascia solo la parte sbagliata.",  // dictRuleTooLong
    "📖 %@ → %@",  // dictVoiceAddedFmt
    "⚠️ Troppo corto da registrare (almeno 2 caratteri)",  // dictVoiceTooShort
    "⚠️ Troppo lungo da registrare",  // dictVoiceTooLong
    "⚠️ Manca il testo sostitutivo, non registrato",  // dictVoiceEmptyTo
    "Vocabolario",  // vocabTitle
    "Vocabolario — nomi propri e termini che aiutano il riconoscimento. Una parola o un nome per riga.",  // vocabHint
    "Sostituzioni — correggono le grafie sbagliate. Una per riga:  sbagliato -> corretto",  // replHint
    "Troppe parole nel vocabolario possono ridurre la precisione. Resta intorno alle 30 o meno.",  // vocabTooMany
    "# Parole che l’app capisce spesso male — una per riga.\n# Le righe che iniziano con # vengono ignorate. Esempi:\n# Velmora\n# Kubernetes\n# Dott. Nguyen",  // vocabExample
    "# Formato:  sbagliato -> corretto   (una per riga)\n# Applicate automaticamente dopo la dettatura. Esempi:\n# vel mo ra -> Velmora\n# q1 -> Qwen",  // replExample
    "Questo motore non usa i suggerimenti del vocabolario per il riconoscimento. Le sostituzioni restano valide.",  // vocabHintUnsupported
    "Tasto premi per parlare",  // pttTitle
    "Premi il tasto che vuoi. Un modificatore da solo (⌘ destro, ⌥ destro, Fn…) o modificatore+tasto (ad es. ⌥Spazio).\nUn tasto normale da solo non è accettato (interferisce con la scrittura).\n\nAttuale: %@",  // pttBodyFmt
    "⌨︎ In attesa… premi un tasto",  // pttWaiting
    "Selezionato: %@",  // pttSelectedFmt
    "Un tasto normale da solo non è consentito — premilo insieme a un modificatore",  // pttPlainKeyBlocked
    "Combinazione riservata al sistema — premi un altro tasto",  // pttReservedBlocked
    "Predefinito (⌘ destro)",  // pttDefaultRightCmd
    "Impostazioni parola di chiamata",  // callTitle
    "Pronuncia la parola di avvio per iniziare a scrivere e quella di arresto per finire. La scrittura si ferma anche dopo il tempo di silenzio.",  // callBody
    "Parola di chiamata di avvio",  // callStartLabel
    "Ferma dopo il silenzio (s)",  // callStopTimeoutLabel
    "Cloud (la mia chiave API)",  // cloudTitle
    "Se attivi questa opzione, l’audio viene inviato al fornitore scelto (ad es. OpenAI, Groq). I costi dell’API sono a tuo carico.\n\nLa chiave API è conservata solo nel Portachiavi di questo Mac e non viene mai inviata a Velmora (non c’è alcun server). L’audio va direttamente al fornitore che scegli.",  // cloudConsentBody
    "Chiave API",  // cloudKeyLabel
    "La chiave salvata resta — scrivine una nuova per sostituirla (sk-...)",  // cloudKeyKeep
    "sk-...",  // cloudKeyPlaceholder
    "URL del server (compatibile con OpenAI — https obbligatorio, http solo per server locale)",  // cloudURLLabel
    "Modello",  // cloudModelLabel
    "Elimina chiave · Disattiva",  // cloudDeleteDisable
    "Controlla l’URL del server",  // cloudURLInvalidTitle
    "L’URL non è valido.",  // cloudURLInvalidBody
    "Salvataggio della chiave non riuscito",  // cloudKeySaveFailTitle
    "Impossibile salvare nel Portachiavi. Riprova.",  // cloudKeySaveFailBody
    "La chiave contiene caratteri di controllo (come un a capo o una tabulazione). Incolla solo la chiave.",  // cloudKeyControlCharsBody
    "Inserisci una chiave API",  // cloudKeyNeededTitle
    "La trascrizione nel cloud richiede una chiave API del fornitore.",  // cloudKeyNeededBody
    "Il formato dell’URL non è valido",  // errURLMalformed
    "Nell’URL del server inserisci solo l’indirizzo. Metti la chiave nel campo Chiave API.",  // errURLQueryUserinfo
    "Per sicurezza è consentito solo https (server locali esclusi)",  // errHTTPSOnly
    "Nessuna chiave API impostata",  // errNoKey
    "L’URL del server non è valido",  // errServerURLBad
    "La chiave non è valida",  // errUnauthorized
    "Trascrizione nel cloud non riuscita (HTTP %d)",  // errHTTPFmt
    "La risposta del cloud era vuota",  // errEmptyResponse
    "Alza volume",  // cmdVolUp
    "Abbassa volume",  // cmdVolDown
    "Silenzia",  // cmdMute
    "Imposta volume",  // cmdVolSet
    "Volume %@",  // cmdVolSetArgFmt
    "Aumenta luminosità",  // cmdBrightUp
    "Diminuisci luminosità",  // cmdBrightDown
    "Istantanea schermo",  // cmdScreenshot
    "Istantanea di un’area",  // cmdScreenshotRegion
    "Apri il Finder",  // cmdFinderOpen
    "Nuova cartella",  // cmdNewFolder
    "Blocca schermo",  // cmdLockScreen
    "Attiva/disattiva modalità scura",  // cmdDarkMode
    "Apri Siri",  // cmdSiri
    "Esegui comando rapido",  // cmdShortcutRun
    "Comando rapido: %@",  // cmdShortcutRunArgFmt
    "Registrato %@",  // cmdNavRegisterArgFmt
    "Vai a %@",  // cmdNavGotoArgFmt
    "Apri app",  // cmdAppLaunch
    "Apri %@",  // cmdAppLaunchArgFmt
    "Chiudi app",  // cmdAppQuit
    "Chiudi %@",  // cmdAppQuitArgFmt
    "Cambia app",  // cmdAppSwitch
    "Passa a %@",  // cmdAppSwitchArgFmt
    "Comando vocale",  // notifCommandTitle
    "Hai digitato dopo la dettatura, quindi il comando non è stato eseguito. Sentito: «%@»",  // commandNotRunFmt
    "Impostazioni…",  // settingsMenuItem
    "Impostazioni di Velmora",  // settingsTitle
    "Generali",  // tabGeneral
    "Inserimento",  // tabInput
    "Vocabolario e sostituzioni",  // tabVocab
    "Cloud",  // tabCloud
    "Rifinitura IA",  // tabPolish
    "Permessi",  // tabPermissions
    "App escluse",  // tabExcluded
    "[Labs] %@",  // labsTabPrefixFmt
    "Motore, lingua, avvio e aggiornamenti.",  // settingsDescGeneral
    "Come Velmora ascolta, scrive e usa il microfono.",  // settingsDescInput
    "Insegna a Velmora nomi e termini e correggi le parole che sbaglia spesso.",  // settingsDescVocab
    "Gli accessi di cui Velmora ha bisogno per sentirti e scrivere per te.",  // settingsDescPermissions
    "Trascrivi su un server compatibile con OpenAI con la tua chiave API.",  // settingsDescCloud
    "Lascia che un modello IA sistemi il testo finale prima che venga scritto.",  // settingsDescPolish
    "App in cui il testo dettato non viene mai scritto.",  // settingsDescExcluded
    "Raggiungi a voce finestre e pannelli salvati.",  // settingsDescNav
    "Riconoscimento",  // settingsGroupRecognition
    "App",  // settingsGroupApp
    "Ascolto",  // settingsGroupListening
    "Scrittura",  // settingsGroupTyping
    "Microfono",  // settingsGroupMic
    "Lingua dell’app",  // settingsAppLanguage
    "Segue il sistema (%@)",  // settingsFollowsSystemFmt
    "Parola di comando",  // settingsWakeLabel
    "Parola di arresto",  // settingsStopWord
    "Registra tasto…",  // settingsRecordKey
    "Informazioni",  // settingsGroupAbout
    "Versione",  // settingsVersion
    "Informazioni su Velmora…",  // settingsAboutButton
    "Salva i dati vocali in locale",  // settingsVoiceArchive
    "Tempo di silenzio (s)",  // settingsCallTimeout
    "Anteprima dal vivo",  // settingsLivePreview
    "Posizione",  // settingsPreviewPosition
    "Dimensione del testo",  // settingsPreviewFontSize
    "In basso sullo schermo",  // previewPosScreenBottom
    "In alto sullo schermo",  // previewPosScreenTop
    "In basso nella finestra",  // previewPosWindowBottom
    "Sotto il cursore",  // previewPosCaret
    "Piccolo",  // previewSizeSmall
    "Medio",  // previewSizeMedium
    "Grande",  // previewSizeLarge
    "Molto grande",  // previewSizeXLarge
    "Ecco come appare",  // previewSample
    "Anteprima",  // settingsGroupPreview
    "Contrasto del testo",  // settingsPreviewContrast
    "Opacità del vetro",  // settingsPreviewOpacity
    "Contorno",  // previewContrastOutline
    "Fascia",  // previewContrastBand
    "Nessuno",  // previewContrastPlain
    "Trasparente",  // previewOpacityClear
    "Leggera",  // previewOpacityLight
    "Media",  // previewOpacityMedium
    "Forte",  // previewOpacityStrong
    "Monitor",  // settingsPreviewScreen
    "Schermo con il puntatore",  // previewScreenAuto
    "Monitor principale",  // previewScreenPrimary
    "Stato",  // settingsStatus
    "Motore cloud in uso",  // settingsCloudActive
    "Non in uso",  // settingsCloudInactive
    "Dispositivi audio",  // settingsAudioAdvanced
    "Dispositivo di ingresso",  // settingsInputDevice
    "Ingresso di riserva (se il primo è silenzioso)",  // settingsInputFallback
    "1ª scelta",  // micPrimary
    "2ª scelta (se la 1ª non funziona)",  // micBackup
    "Nessuno (predefinito di sistema)",  // micBackupNone
    "Scambia 1ª ↔ 2ª",  // micSwap
    "In uso ora: %@",  // micInUseFmt
    "Dispositivo di uscita",  // settingsOutputDevice
    "Vale solo per gli effetti sonori di Velmora, non per l’uscita di sistema.",  // settingsOutputDeviceHint
    "App escluse",  // excludedTitle
    "Quando una di queste app è in primo piano, la dettatura non viene scritta — così le tue parole non finiscono nella finestra sbagliata. I comandi vocali funzionano comunque.",  // excludedHint
    "Aggiungi app…",  // excludedAdd
    "Rimuovi",  // excludedRemove
    "Nessuna app aggiunta",  // excludedEmpty
    "Dettatura in pausa (app esclusa)",  // excludedPaused
    "Navigazione",  // tabNav
    "Di’ “registra questa finestra come <nome>” per salvare la finestra attuale, poi “vai a <nome>” per tornarci a voce. Funziona con le finestre delle app.",  // navHint
    "Ancora nessuna destinazione registrata",  // navEmpty
    "Rimuovi",  // navRemove
    "App",  // navKindApp
    "Finestra",  // navKindWindow
    "Scheda del terminale",  // navKindTab
    "Finestra tmux (facoltativa)",  // navTmuxPlaceholder
    "Navigazione nelle chat di KakaoTalk (sperimentale)",  // navKakaoToggle
    "Sperimentale: il comportamento può cambiare con gli aggiornamenti di KakaoTalk.",  // navKakaoInfo
    "%@ — continua a parlare per scrivere",  // cmdKakaoOpenArgFmt
    "Modifica…",  // navEditRow
    "Aggiungi",  // navAddButton
    "Modifica destinazione",  // navEditTitle
    "Aggiungi destinazione",  // navAddTitle
    "Nome",  // navFieldName
    "Tipo",  // navFieldKind
    "App",  // navFieldApp
    "Titolo della finestra",  // navFieldParamWindow
    "Titolo della scheda",  // navFieldParamTab
    "Finestra tmux",  // navFieldTmux
    "Inserisci manualmente…",  // navManualBundle
    "ID bundle",  // navManualBundlePlaceholder
    "Acquisisci di nuovo dalla finestra attuale",  // navCapture
    "Fai clic sulla finestra da raggiungere… %d",  // navCaptureCountdownFmt
    "Acquisizione completata",  // navCaptureDone
    "Acquisizione non riuscita",  // navCaptureFail
    "Un’altra destinazione si chiama già “%@”.",  // navNameTakenFmt
    "Usa la rifinitura IA",  // polishEnable
    "La trascrizione finale viene inviata con la tua chiave API direttamente al fornitore (senza passare da noi) e rifinita prima di essere scritta. Se non riesce, viene scritto il testo originale così com’è. La chiave è conservata solo nel Portachiavi.",  // polishConsentBody
    "Disattivata durante l’inserimento in tempo reale (il testo è già scritto dal vivo)",  // polishRealtimeNotice
    "Grammatica",  // polishPresetGrammar
    "Formattazione",  // polishPresetFormat
    "Traduci in inglese",  // polishPresetTranslate
    "Personalizzato",  // polishPresetCustom
    "Prompt personalizzato",  // polishCustomLabel
    "ad es. Riscrivi come un’email di lavoro cortese",  // polishCustomPlaceholder
    "Uso la chiave cloud della trascrizione",  // polishKeyFallback
    "Carica modelli",  // loadModels
    "Caricamento…",  // loadModelsLoading
    "Caricamento dei modelli non riuscito: %@",  // loadModelsFailFmt
    "Nessun modello trovato",  // loadModelsEmpty
    "%d modelli caricati",  // loadModelsDoneFmt
    "HTTP %d",  // loadModelsHTTPFmt
    "Errore di rete",  // loadModelsNetwork
    "Un'altra app è passata in primo piano durante la dettatura: il resto è negli appunti.",  // typingTargetChanged
    "Se attivi questa opzione, l’audio viene inviato al fornitore scelto (ad es. OpenAI, Groq). I costi dell’API sono a tuo carico.\n\nLa chiave API è conservata solo nel portachiavi di questo computer (Secret Service) e non viene mai inviata a Velmora (non c’è alcun server). L’audio va direttamente al fornitore che scegli.",  // cloudConsentBodyLinux
    "La trascrizione finale viene inviata con la tua chiave API direttamente al fornitore (senza passare da noi) e rifinita prima di essere scritta. Se non riesce, viene scritto il testo originale così com’è. La chiave è conservata solo nel portachiavi (Secret Service).",  // polishConsentBodyLinux
    "Impossibile salvare nel portachiavi. Riprova.",  // cloudKeySaveFailBodyLinux
    "Premi il tasto che vuoi. Un modificatore da solo (Super destro, Alt destro, Ctrl destro…) o modificatore+tasto (ad es. Alt+Spazio).\nUn tasto normale da solo non è accettato (interferisce con la scrittura).\n\nAttuale: %@",  // pttBodyLinuxFmt
    "Predefinito (%@)",  // pttDefaultKeyFmt
    "Super",  // keySuper
    "Alt",  // keyAlt
    "Ctrl",  // keyCtrl
    "Maiusc",  // keyShift
    "%@ ha finito. %@",  // agentDoneFmt
    "%@ ha bisogno di te.",  // agentNeedsInputFmt
    "%@ chiede il permesso: %@. Consentire?",  // agentPermAskFmt
    "Consentito.",  // agentPermAllowed
    "Negato.",  // agentPermDenied
    "Nessuna risposta chiara. Controlla il terminale.",  // agentPermNoAnswer
    "Codex ha finito. %@",  // codexDoneFmt
    "Inviato a Codex.",  // codexSent
    "Codex non è installato. Installa prima la CLI di Codex.",  // codexNotFound
    "L’attività di Codex non è riuscita.",  // codexFailed
    "Cosa deve fare Codex?",  // codexEmptyTask
    "In attesa della tua risposta a voce",  // agentWaitingTooltip
    "Agenti",  // tabAgent
    "Sappi quando gli agenti di programmazione finiscono e rispondi loro a voce.",  // settingsDescAgent
    "Controllo remoto degli agenti",  // agentEnable
    "Leggi ad alta voce le attività finite",  // agentAnnounce
    "Consenti o nega a voce",  // agentVoicePermission
    "Attesa della risposta",  // agentPermTimeout
    "Collega a Claude Code",  // agentConnectClaude
    "Scollega",  // agentDisconnectClaude
    "Collegato",  // agentStatusConnected
    "Non collegato",  // agentStatusNotConnected
    "Impossibile aggiornare le impostazioni di Claude Code: %@",  // agentConnectFailFmt
    "Gli hook sono collegati, ma gli strumenti vocali (MCP) non sono stati registrati perché il comando claude non è stato trovato.",  // agentMcpFailed
    "Comando vocale “Codex, …”",  // agentCodexEnable
    "Cartella di Codex",  // agentCodexFolder
    "Scegli…",  // agentChooseFolder
    "Voce degli avvisi",  // agentVoice
    "Automatica (voce migliore)",  // agentVoiceAuto
    "Premium",  // agentVoicePremium
    "Migliorata",  // agentVoiceEnhanced
    "Voci di alta qualità gratuite: Impostazioni di Sistema > Accessibilità > Contenuti letti ad alta voce",  // agentVoiceGetHint
    "Leggerò i tuoi avvisi con questa voce.",  // agentVoiceSample
    "Frase di fine",  // agentDonePhrase
    "Frase di attenzione",  // agentNeedsPhrase
    "Predefinita",  // agentPhraseReset
    "{project} nome del progetto · {result} risultato · {request} richiesta. Vuoto = predefinita.",  // agentPhraseHint
    "Riepilogo a voce",  // agentSumStyle
    "Conclusione in una riga",  // agentSumOneLine
    "Conclusione + cosa devo fare",  // agentSumActions
    "Due o tre frasi",  // agentSumBrief
    "Scrivo io",  // agentSumCustom
    "Istruzione per il riepilogo",  // agentSumCustomRow
    "ad es. Di’ se i test sono passati, poi il passo successivo",  // agentSumCustomPlaceholder
    "Lunghezza",  // agentSumLength
    "Breve",  // agentSumShort
    "Media",  // agentSumNormal
    "Lunga",  // agentSumLong
    "Prima il nome del progetto",  // agentSumProjectFirst
    "Istruzione alla sessione",  // agentSumPreview
    "Trovate su questo Mac",  // ttsGroupFound
    "Voci di sistema",  // ttsGroupSystem
    "Voci scaricabili",  // ttsGroupModels
    "Femminile %@",  // ttsFemaleFmt
    "Maschile %@",  // ttsMaleFmt
    "alta qualità",  // ttsHighQuality
    "download di %@",  // ttsDownloadingFmt
    "errore",  // ttsFailed
    "pronta all’uso",  // ttsReadyHere
    "Server trovato: %@",  // ttsServerFoundFmt
    "voce di sistema per questa lingua",  // ttsSystemOnlyLang
    "Ascolta",  // ttsPreview
    "Scarica (%@)",  // ttsDownloadFmt
    "Elimina (%@)",  // ttsDeleteFmt
    "Annulla",  // ttsCancel
    "Cerca di nuovo",  // ttsRescan
    "Ricerca",  // ttsScanning
    "Modello vocale",  // ttsModelRow
    "Scaricare il modello vocale %@ (%@)?",  // ttsConfirmFmt
    "Funziona solo su questo Mac. Finché non è pronto, gli avvisi usano la voce di sistema.",  // ttsConfirmBody
    "Schede di risposta",  // agentAnswerCard
    "Chiusura automatica",  // agentAutoClose
    "No",  // agentAutoCloseOff
    "%@ min",  // agentMinutesFmt
    "Risposte recenti",  // menuRecentAnswers
    "Copia originale",  // cardCopy
    "Comprimi",  // cardCollapse
    "Espandi",  // cardExpand
    "Chiudi",  // cardClose
    "Silenzia gli avvisi di questa cartella",  // cardMuteFolder
    "Riattiva gli avvisi di questa cartella",  // cardUnmuteFolder
    "Claude Code (il comando claude) non è stato trovato. Installalo e riprova.",  // agentClaudeNotFound
    "Manca il plug-in all’interno di Velmora. Reinstalla Velmora.",  // agentPluginBundleMissing
    "Sposta Velmora nella cartella Applicazioni, riaprila e poi collegati.",  // agentMoveToApplications
    "Parla per inviare",  // cardReplySpeak
    "Al lavoro",  // cardReplyWorking
    "A riposo",  // cardReplyResting
    "Fai clic, poi parla per continuare questa sessione",  // cardReplyHint
    "Rispondi dalle schede",  // agentCardReply
    "Attesa della risposta",  // agentCardReplyWait
    "Fatto",  // cardStateDone
    "In ascolto",  // cardStateListening
    "Inviato",  // cardStateSent
    "Testo della scheda",  // agentCardText
    "Tema della scheda",  // agentCardTheme
    "Automatico",  // cardThemeAuto
    "Chiaro",  // cardThemeLight
    "Scuro",  // cardThemeDark
    "Verde terminale",  // cardThemeTerminal
    "Solarized",  // cardThemeSolarized
    "Sistema",  // cardFontSystem
    "Monospaziato (SF Mono)",  // cardFontMono
    "Riga %@",  // cardLineFmt
    "Opacità dello sfondo",  // cardOpacity
    "Ripristina la posizione della scheda",  // cardResetPlacement
    "Ascolta al passaggio del mouse",  // agentCardHoverListen
    "Invio",  // cardStateSending
    "Aggiungi",  // cardStateAppend
    "Al lavoro — invia al prossimo passo",  // cardAppendPending
    "Consegnato",  // cardAppendDelivered
    "Nuovi messaggi",  // cardNewMessages
    "Il terminale di questa sessione non è noto: la risposta torna tramite il suo hook Stop e l’agente la legge come riscontro dell’hook, non come tua richiesta.",  // cardReplyHookOnly
    "A riposo, non può ricevere le tue parole",  // cardRestingTip
    "Trascina per spostare",  // cardGripTip
    "Messaggio",  // cardInputPlaceholder
    "A riposo, non può inviare",  // cardRestingCantSend
    "Ritagli",  // cardScraps
    "Rimuovi allegato",  // cardAttachRemove
    "Copiato",  // cardCopied
    "“%@” è troppo grande da allegare (massimo 512 MB).",  // cardAttachTooLargeFmt
    "Metti nella casella del messaggio",  // cardHighlightToInput
    "Rimuovi",  // cardHighlightRemove
    "Allegati recenti",  // cardRecentAttachments
    "Ancora nessun ritaglio — trascina sopra un testo per salvarne uno",  // cardNoScraps
    "Rilascia per allegare",  // cardDropToAttach
    "Rilascia per aggiungere al messaggio",  // cardDropToInsert
    "Ricorda i ritagli",  // agentScrapRemember
    "Cancella tutto",  // agentScrapClearAll
    "Scritto nel terminale",  // cardSourceTerminal
    "Detto a voce",  // cardSourceVoice
    "Impossibile mostrare questa risposta.",  // cardPageLoadFailed
    "Mostra la scheda per l’input dal terminale",  // agentTerminalOpensCard
    "Rispondi subito dopo gli avvisi",  // agentQuickReply
    "Sappi quando Claude Code finisce e fallo proseguire a voce.",  // agentConnectPromptBody
    "Collega",  // agentConnectPromptConnect
    "Più tardi",  // agentConnectPromptLater
    "Collegato. Vale per le sessioni di Claude Code che apri da ora in poi.",  // agentConnectDone
    "plug-in %@",  // agentPluginFmt
    "Aggiornamento",  // agentStatusUpdating
    "serve una nuova sessione",  // agentStatusNewSession
    "Impossibile aprire le impostazioni",  // settingsLinkFailedTitle
    "Questo desktop non ha un pannello per il microfono. Nelle impostazioni audio (o con pavucontrol) verifica che il microfono sia collegato, attivo e non disattivato.",  // settingsLinkMicrophoneHelp
    "Questo desktop non ha un pannello di accessibilità. Attiva le tecnologie assistive nelle impostazioni del desktop perché Velmora Qor possa leggere il campo di testo attivo.",  // settingsLinkAccessibilityHelp
    "Questo desktop non ha un pannello audio. Scegli il dispositivo di ingresso nelle impostazioni audio o in pavucontrol, poi selezionalo nel menu di Velmora Qor.",  // settingsLinkSoundInputHelp
    "Sei aggiornato",  // updateUpToDate
    "Velmora Qor %@ è la versione più recente.",  // updateUpToDateBodyFmt
    "Velmora Qor %@ è disponibile",  // updateFoundFmt
    "Hai la versione %@. Installa la nuova versione da dove hai preso Velmora Qor.",  // updateFoundBodyFmt
    "Per questa build non è impostato alcun feed di aggiornamento",  // updateNoFeed
    "Questa build non cerca aggiornamenti. Scarica le nuove versioni da dove hai installato Velmora Qor.",  // updateNoFeedBody
    "Controllo degli aggiornamenti non riuscito",  // updateCheckFailed
    "Salta questa versione",  // updateSkipVersion
    "Ricordamelo più tardi",  // updateRemindLater
    "%@ non è riuscito",  // cmdFailedFmt
    "Questa versione non può scaricare modelli vocali. La ricerca trova un modello già presente su questo computer.",  // ttsNoDownloadNote
    "Il modello vocale %@ non può essere scaricato in questa versione.",  // ttsNoDownloadFmt
    "Motore non pronto: %@",  // statusEngineNotReadyFmt
    "Nessun servizio portachiavi è attivo, quindi le chiavi API restano in memoria solo per questa sessione. Inseriscile di nuovo dopo un riavvio.",  // keysMemoryOnly
    "Le chiavi API non vengono salvate",  // keysMemoryOnlyTitle
    "1 modello caricato",  // loadModelsDoneOne
    "Tasto premi per parlare: %@",  // pttKeyLabelFmt
    "Premi per parlare richiede un desktop che offra scorciatoie globali.",  // pttNeedsGlobalShortcuts
    "%@ destro",  // keyRightFmt
    "%@ sinistro",  // keyLeftFmt
    "Questa versione non ha il riconoscimento vocale sul dispositivo (Whisper, Qwen3-ASR). Scegli il motore cloud.",  // engineNoOnDeviceRuntime
    "Le voci di sistema vengono da espeak-ng. Questa versione non ha voci di qualità superiore da aggiungere.",  // agentVoiceGetHintLinux
    "Trovate su questo computer",  // ttsGroupFoundLinux
    "Funziona solo su questo computer. Finché non è pronto, gli avvisi usano la voce di sistema.",  // ttsConfirmBodyLinux
    "Apri il browser web",  // cmdOpenBrowserLinux
    "Apri l’editor di testo",  // cmdOpenTextEditorLinux
    "Il microfono si è interrotto mentre parlavi: ripetilo, per favore.",  // takeLostMicInterrupted
    "Impossibile raggiungere il server cloud (%@)",  // errCloudUnreachableFmt
    "Il server ha reindirizzato a %@, che non è consentito",  // errCloudRedirectRefusedFmt
    "Dettatura persa: %@",  // statusTakeFailedFmt
    "Non è stato possibile trascrivere una dettatura",  // takeFailedTitle
    "La dettatura ha bisogno di un server di trascrizione",  // firstStartCloudTitle
    "Questa build non ha un riconoscitore sul dispositivo: trascrive su un server compatibile con OpenAI (qualsiasi, anche locale). Inserisci l'indirizzo del server e una chiave API in Impostazioni → Cloud.",  // firstStartCloudBody
    "Apri impostazioni cloud",  // btnOpenCloudSettings
    "Non ora",  // btnNotNow
    "Il server ha risposto con una pagina web, non con una trascrizione",  // errCloudWebPage
    "Il server cloud ha chiuso la connessione senza rispondere",  // errCloudConnectionClosed
    "⚠️ Il desktop non ha consentito la digitazione (detta di nuovo o fai clic qui, e consentila quando il desktop lo chiede)",  // warnTypingConsent
    "Download di %@: %@ di %@",  // whisperDownloadingFmt
    "Nessun modello Whisper: l’hub dei modelli non è raggiungibile e non ne è salvato nessuno. Copia %@ in una nuova cartella dentro %@, poi scegli di nuovo Whisper.",  // whisperNoModelFmt
    "Questo processore non ha AVX2, necessario al riconoscimento sul dispositivo. Scegli il motore cloud.",  // whisperCpuUnsupported
    "Modello Whisper: %@",  // whisperDownloadFailedFmt
    "La dettatura funziona su questo computer",  // firstStartWhisperTitle
    "Il modello Whisper %@ (%@) viene scaricato una volta dall’hub dei modelli in %@. La dettatura parte appena è caricato; il menu mostra l’avanzamento. Per trascrivere su un server, scegli Cloud in Motore.",  // firstStartWhisperBodyFmt
    "Più parole di quante ne stiano nel tempo parlato",  // takeDroppedSpeechRate
});

}  // namespace qor
