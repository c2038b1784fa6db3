// French interface texts ("fr"): one text per key, in the order of lkey_list.inc.
// Placeholders ("%@", "%d", "%.6f", "%%") match the English text of the same key, in the same order.
#include "settings/ui_strings/ui_texts.h"

namespace qor {

// Builds a compile-time table of French literals in which position is the only link between a text
// and its key. The key names beside the entries are plain comments that the compiler ignores, so
// two swapped neighbours still compile and show the wrong text. The list goes through
// uiTextsOfEveryKey, and the result must have exactly kLKeyCount elements. Because the array is
// constexpr, that call has to be evaluated during compilation. The elements are string views onto
// string literals, which live for the whole run, so nothing is allocated or freed.
constexpr std::array<std::string_view, kLKeyCount> kUITexts_fr = uiTextsOfEveryKey({
    "Moteur",  // menuEngine
    "Langue",  // menuLanguage
    "Micro",  // menuMicSelect
    "Sensibilité du micro",  // menuMicSensitivity
    "Tester le micro",  // menuMicTest
    "Sortie du système",  // menuSystemOutput
    "Vitesse de réaction",  // menuResponseSpeed
    "Retour automatique",  // menuAutoEnter
    "Mode de saisie",  // menuInputMode
    "Déclenchement de la saisie",  // menuInputTrigger
    "Réglages du mot d’appel…",  // menuCallwordSettings
    "Dictionnaire personnel…",  // menuUserDictionary
    "Vocabulaire…",  // menuVocab
    "Ouvrir à la connexion",  // menuLaunchAtLogin
    "Phrases récentes",  // menuRecentPhrases
    "Rechercher des mises à jour…",  // menuCheckUpdates
    "Quitter",  // menuQuit
    "(aucune)",  // menuNone
    "Labo",  // menuLabs
    "Fonctions expérimentales — peuvent changer sans préavis",  // menuLabsNotice
    "Vitesse en temps réel",  // menuSpeedPreset
    "Stable (par défaut)",  // rtSpeedStable
    "Rapide",  // rtSpeedFast
    "Maximale (plus de chaleur et de batterie)",  // rtSpeedMax
    "⬆️ Nouvelle version %@ — Mettre à jour",  // updateAvailableFmt
    "Touche « appuyer pour parler » : %@…",  // menuButtonKeyFmt
    "Mot de commande : %@",  // menuWakeWordFmt
    "Tout d’un coup (par défaut)",  // inputBatch
    "En temps réel (bêta)",  // inputRealtimeBeta
    "Toujours actif",  // triggerAlways
    "Appuyer pour parler",  // triggerButton
    "Mot d’appel",  // triggerCallword
    "Rapide (1 s) — réactif",  // speedFast
    "Moyen (2 s)",  // speedMedium
    "Lent (3 s) — pour parler posément",  // speedSlow
    "Désactivé",  // enterOff
    "Immédiat",  // enterImmediate
    "%@ s",  // secondsFmt
    "Retour automatique dans « %@ »",  // enterAppFmt
    "Personnalisé…",  // enterCustom
    "Personnalisé… (%@)",  // enterCustomFmt
    "Délai personnalisé du retour automatique",  // enterCustomTitle
    "Saisissez un délai entre 0.0 et 10.0 secondes (décimales acceptées, p. ex. 1.5).",  // enterCustomBody
    "Saisissez un nombre entre 0.0 et 10.0 secondes.",  // errEnterRange
    "Chargement du modèle…",  // statusLoading
    "En attente",  // statusIdle
    "Écoute…",  // statusListening
    "Traitement…",  // statusProcessing
    "⏳ Chargement du modèle %d%%…",  // statusLoadingPctFmt
    "Session de saisie active (mot d’appel)",  // statusSessionActive
    "🎧 Changement de micro…",  // statusDeviceSwitching
    "⏳ Rattrapage…",  // statusCatchingUp
    "⚠️ Autorisation du micro requise",  // warnMicPermission
    "⚠️ Autorisation d’accessibilité requise (cliquez pour ouvrir les Réglages)",  // warnAccessibility
    "⚠️ Micro silencieux — vérifiez le périphérique d’entrée",  // warnSilence
    "⚠️ Échec de la connexion au micro",  // warnAudioFailure
    "⚠️ Micro épinglé silencieux → %@ utilisé",  // warnPinnedFallbackFmt
    "Configurons les autorisations",  // permTitle
    "Voir comment votre vie privée est protégée",  // permPrivacyLink
    "Micro",  // permMicTitle
    "Nécessaire pour entendre votre voix et la transformer en texte.",  // permMicDesc
    "Accessibilité",  // permAxTitle
    "Nécessaire pour saisir le texte transcrit dans n’importe quelle app.",  // permAxDesc
    "Autorisé",  // permAllowed
    "Autoriser",  // permAllow
    "Continuer",  // permContinue
    "Autorisations…",  // permMenuItem
    "Cette langue est plus précise avec le moteur Whisper",  // engineHintTitle
    "Pour cette langue, le moteur Whisper reconnaît généralement la parole plus précisément que Qwen3. Vous pouvez revenir en arrière à tout moment.",  // engineHintBody
    "Passer à Whisper",  // engineHintSwitch
    "Garder Qwen3",  // engineHintKeep
    "Auto",  // sensAuto
    "Faible (1x) — de près",  // sensLow
    "Moyenne (3x)",  // sensMedium
    "Élevée (5x)",  // sensHigh
    "Très élevée (10x) — de loin",  // sensVeryHigh
    "OK",  // btnOK
    "Annuler",  // btnCancel
    "Enregistrer",  // btnSave
    "Appliquer",  // btnApply
    "Utiliser",  // btnUse
    "Fermer",  // btnClose
    "Par défaut du système",  // micSystemDefault
    "🔄 Actualiser",  // micRefresh
    "Résultat du test du micro",  // micTestResult
    "Niveau RMS : %.6f\nSensibilité recommandée : %@",  // micTestResultBodyFmt
    "Échec du test du micro",  // micTestFailed
    "Vérifiez votre micro.",  // micTestFailedBody
    "Mot de commande",  // wakeTitle
    "Dites ce mot avant une commande vocale, p. ex. « Ordinateur, monte le volume ».",  // wakeBody
    "Ordinateur",  // wakeDefaultPlaceholder
    "Enregistrement impossible",  // wakeCantSave
    "Le mot de commande doit comporter au moins 1 caractère.",  // wakeCantSaveBody
    "Dictionnaire personnel",  // dictTitle
    "Remplacements appliqués après la dictée. Un par ligne :  erroné -> correct",  // dictBody
    "Copier",  // menuRecentCopy
    "Créer une règle de remplacement…",  // menuRecentMakeRule
    "Créer une règle de remplacement",  // dictRuleTitle
    "Saisissez l’orthographe erronée et la bonne. Dans le champ du haut, ne gardez que la partie fautive.",  // dictRuleBody
    "Orthographe erronée",  // dictRuleFromPlaceholder
    "Bonne orthographe",  // dictRuleToPlaceholder
    "Les règles trop longues correspondent rarement. Ne gardez que la partie fautive.",  // dictRuleTooLong
    "📖 %@ → %@",  // dictVoiceAddedFmt
    "⚠️ Trop court pour être ajouté (2 caractères minimum)",  // dictVoiceTooShort
    "⚠️ Trop long pour être ajouté",  // dictVoiceTooLong
    "⚠️ Texte de remplacement manquant, non ajouté",  // dictVoiceEmptyTo
    "Vocabulaire",  // vocabTitle
    "Vocabulaire — noms propres et termes qui aident la reconnaissance. Un mot ou un nom par ligne.",  // vocabHint
    "Remplacements — corrigent les fautes. Un par ligne :  erroné -> correct",  // replHint
    "Trop de mots de vocabulaire peuvent réduire la précision. Tenez-vous-en à une trentaine au plus.",  // vocabTooMany
    "# Mots que l’app comprend souvent mal — un par ligne.\n# Les lignes qui commencent par # sont ignorées. Exemples :\n# Velmora\n# Kubernetes\n# Dr Nguyen",  // vocabExample
    "# Format :  erroné -> correct   (un par ligne)\n# Appliqué automatiquement après la dictée. Exemples :\n# vel mo ra -> Velmora\n# q1 -> Qwen",  // replExample
    "Ce moteur n’utilise pas le vocabulaire pour la reconnaissance. Les remplacements s’appliquent toujours.",  // vocabHintUnsupported
    "Touche « appuyer pour parler »",  // pttTitle
    "Appuyez sur la touche voulue. Une touche de modification seule (⌘ droite, ⌥ droite, Fn…) ou modification+touche (p. ex. ⌥Espace).\nUne touche ordinaire seule n’est pas acceptée (conflit avec la saisie).\n\nActuelle : %@",  // pttBodyFmt
    "⌨︎ En attente… appuyez sur une touche",  // pttWaiting
    "Sélectionnée : %@",  // pttSelectedFmt
    "Une touche ordinaire seule n’est pas permise — combinez-la avec une touche de modification",  // pttPlainKeyBlocked
    "Combinaison réservée au système — appuyez sur une autre touche",  // pttReservedBlocked
    "Par défaut (⌘ droite)",  // pttDefaultRightCmd
    "Réglages du mot d’appel",  // callTitle
    "Dites le mot de début pour commencer à saisir et le mot de fin pour terminer. La saisie s’arrête aussi après le délai de silence.",  // callBody
    "Mot d’appel de début",  // callStartLabel
    "Arrêt après silence (s)",  // callStopTimeoutLabel
    "Cloud (ma clé API)",  // cloudTitle
    "Si vous activez cette option, votre audio est envoyé au fournisseur choisi (p. ex. OpenAI, Groq). Les frais d’API sont à votre charge.\n\nVotre clé API est stockée uniquement dans le trousseau de ce Mac et n’est jamais envoyée à Velmora (il n’y a pas de serveur). L’audio va directement au fournisseur que vous choisissez.",  // cloudConsentBody
    "Clé API",  // cloudKeyLabel
    "La clé enregistrée est conservée — saisissez-en une nouvelle pour la remplacer (sk-...)",  // cloudKeyKeep
    "sk-...",  // cloudKeyPlaceholder
    "URL du serveur (compatible OpenAI — https obligatoire, http seulement pour un serveur local)",  // cloudURLLabel
    "Modèle",  // cloudModelLabel
    "Supprimer la clé · Désactiver",  // cloudDeleteDisable
    "Vérifiez l’URL du serveur",  // cloudURLInvalidTitle
    "L’URL n’est pas valide.",  // cloudURLInvalidBody
    "Échec de l’enregistrement de la clé",  // cloudKeySaveFailTitle
    "Impossible d’enregistrer dans le trousseau. Veuillez réessayer.",  // cloudKeySaveFailBody
    "La clé contient des caractères de contrôle (saut de ligne ou tabulation, par exemple). Collez uniquement la clé.",  // cloudKeyControlCharsBody
    "Saisissez une clé API",  // cloudKeyNeededTitle
    "La transcription dans le cloud nécessite une clé API du fournisseur.",  // cloudKeyNeededBody
    "Le format de l’URL n’est pas valide",  // errURLMalformed
    "Saisissez uniquement l’adresse dans l’URL du serveur. Mettez la clé dans le champ Clé API.",  // errURLQueryUserinfo
    "Par sécurité, seul https est autorisé (sauf serveurs locaux)",  // errHTTPSOnly
    "Aucune clé API n’est définie",  // errNoKey
    "L’URL du serveur n’est pas valide",  // errServerURLBad
    "La clé n’est pas valide",  // errUnauthorized
    "Échec de la transcription dans le cloud (HTTP %d)",  // errHTTPFmt
    "La réponse du cloud était vide",  // errEmptyResponse
    "Monter le volume",  // cmdVolUp
    "Baisser le volume",  // cmdVolDown
    "Couper le son",  // cmdMute
    "Régler le volume",  // cmdVolSet
    "Volume %@",  // cmdVolSetArgFmt
    "Augmenter la luminosité",  // cmdBrightUp
    "Diminuer la luminosité",  // cmdBrightDown
    "Capture d’écran",  // cmdScreenshot
    "Capture d’une zone",  // cmdScreenshotRegion
    "Ouvrir le Finder",  // cmdFinderOpen
    "Nouveau dossier",  // cmdNewFolder
    "Verrouiller l’écran",  // cmdLockScreen
    "Basculer le mode sombre",  // cmdDarkMode
    "Ouvrir Siri",  // cmdSiri
    "Lancer un raccourci",  // cmdShortcutRun
    "Raccourci : %@",  // cmdShortcutRunArgFmt
    "%@ enregistré",  // cmdNavRegisterArgFmt
    "Aller à %@",  // cmdNavGotoArgFmt
    "Ouvrir une app",  // cmdAppLaunch
    "Ouvrir %@",  // cmdAppLaunchArgFmt
    "Quitter une app",  // cmdAppQuit
    "Quitter %@",  // cmdAppQuitArgFmt
    "Changer d’app",  // cmdAppSwitch
    "Passer à %@",  // cmdAppSwitchArgFmt
    "Commande vocale",  // notifCommandTitle
    "Vous avez tapé après la dictée : la commande n’a pas été exécutée. Entendu : « %@ »",  // commandNotRunFmt
    "Réglages…",  // settingsMenuItem
    "Réglages de Velmora",  // settingsTitle
    "Général",  // tabGeneral
    "Saisie",  // tabInput
    "Vocabulaire et remplacements",  // tabVocab
    "Cloud",  // tabCloud
    "Retouche IA",  // tabPolish
    "Autorisations",  // tabPermissions
    "Apps exclues",  // tabExcluded
    "[Labo] %@",  // labsTabPrefixFmt
    "Moteur, langue, démarrage et mises à jour.",  // settingsDescGeneral
    "Comment Velmora écoute, saisit et utilise votre micro.",  // settingsDescInput
    "Apprenez à Velmora des noms et des termes, et corrigez les mots qu’il confond souvent.",  // settingsDescVocab
    "Les accès dont Velmora a besoin pour vous entendre et écrire pour vous.",  // settingsDescPermissions
    "Transcrire sur un serveur compatible OpenAI avec votre propre clé API.",  // settingsDescCloud
    "Laissez un modèle d’IA peaufiner le texte final avant sa saisie.",  // settingsDescPolish
    "Apps dans lesquelles le texte dicté n’est jamais saisi.",  // settingsDescExcluded
    "Accédez par la voix aux fenêtres et onglets enregistrés.",  // settingsDescNav
    "Reconnaissance",  // settingsGroupRecognition
    "App",  // settingsGroupApp
    "Écoute",  // settingsGroupListening
    "Saisie",  // settingsGroupTyping
    "Micro",  // settingsGroupMic
    "Langue de l’app",  // settingsAppLanguage
    "Suit le système (%@)",  // settingsFollowsSystemFmt
    "Mot de commande",  // settingsWakeLabel
    "Mot de fin",  // settingsStopWord
    "Enregistrer une touche…",  // settingsRecordKey
    "À propos",  // settingsGroupAbout
    "Version",  // settingsVersion
    "À propos de Velmora…",  // settingsAboutButton
    "Conserver les données vocales sur cet appareil",  // settingsVoiceArchive
    "Délai de silence (s)",  // settingsCallTimeout
    "Aperçu en direct",  // settingsLivePreview
    "Position",  // settingsPreviewPosition
    "Taille du texte",  // settingsPreviewFontSize
    "Bas de l’écran",  // previewPosScreenBottom
    "Haut de l’écran",  // previewPosScreenTop
    "Bas de la fenêtre",  // previewPosWindowBottom
    "Sous le curseur",  // previewPosCaret
    "Petite",  // previewSizeSmall
    "Moyenne",  // previewSizeMedium
    "Grande",  // previewSizeLarge
    "Très grande",  // previewSizeXLarge
    "Voici le rendu",  // previewSample
    "Aperçu",  // settingsGroupPreview
    "Contraste du texte",  // settingsPreviewContrast
    "Opacité du verre",  // settingsPreviewOpacity
    "Contour",  // previewContrastOutline
    "Bandeau",  // previewContrastBand
    "Aucun",  // previewContrastPlain
    "Transparente",  // previewOpacityClear
    "Légère",  // previewOpacityLight
    "Moyenne",  // previewOpacityMedium
    "Forte",  // previewOpacityStrong
    "Écran",  // settingsPreviewScreen
    "Écran avec le pointeur",  // previewScreenAuto
    "Écran principal",  // previewScreenPrimary
    "État",  // settingsStatus
    "Moteur cloud utilisé",  // settingsCloudActive
    "Non utilisé",  // settingsCloudInactive
    "Périphériques audio",  // settingsAudioAdvanced
    "Périphérique d’entrée",  // settingsInputDevice
    "Entrée de secours (si la première est silencieuse)",  // settingsInputFallback
    "1er choix",  // micPrimary
    "2e choix (si le 1er échoue)",  // micBackup
    "Aucun (par défaut du système)",  // micBackupNone
    "Échanger 1er ↔ 2e",  // micSwap
    "Utilisé maintenant : %@",  // micInUseFmt
    "Périphérique de sortie",  // settingsOutputDevice
    "S’applique uniquement aux effets sonores de Velmora, pas à la sortie du système.",  // settingsOutputDeviceHint
    "Apps exclues",  // excludedTitle
    "Quand l’une de ces apps est au premier plan, la dictée n’est pas saisie — vos paroles ne finissent pas dans la mauvaise fenêtre. Les commandes vocales fonctionnent toujours.",  // excludedHint
    "Ajouter une app…",  // excludedAdd
    "Retirer",  // excludedRemove
    "Aucune app ajoutée",  // excludedEmpty
    "Dictée en pause (app exclue)",  // excludedPaused
    "Navigation",  // tabNav
    "Dites « enregistre cette fenêtre comme <nom> » pour mémoriser la fenêtre actuelle, puis « va à <nom> » pour y revenir à la voix. Fonctionne avec les fenêtres d’apps.",  // navHint
    "Aucune cible enregistrée pour l’instant",  // navEmpty
    "Retirer",  // navRemove
    "App",  // navKindApp
    "Fenêtre",  // navKindWindow
    "Onglet du terminal",  // navKindTab
    "Fenêtre tmux (facultatif)",  // navTmuxPlaceholder
    "Navigation dans les discussions KakaoTalk (expérimental)",  // navKakaoToggle
    "Expérimental : le comportement peut changer avec les mises à jour de KakaoTalk.",  // navKakaoInfo
    "%@ — continuez à parler pour saisir",  // cmdKakaoOpenArgFmt
    "Modifier…",  // navEditRow
    "Ajouter",  // navAddButton
    "Modifier la cible",  // navEditTitle
    "Ajouter une cible",  // navAddTitle
    "Nom",  // navFieldName
    "Type",  // navFieldKind
    "App",  // navFieldApp
    "Titre de la fenêtre",  // navFieldParamWindow
    "Titre de l’onglet",  // navFieldParamTab
    "Fenêtre tmux",  // navFieldTmux
    "Saisir manuellement…",  // navManualBundle
    "Identifiant du paquet",  // navManualBundlePlaceholder
    "Recapturer depuis la fenêtre actuelle",  // navCapture
    "Cliquez sur la fenêtre de destination… %d",  // navCaptureCountdownFmt
    "Capture terminée",  // navCaptureDone
    "Échec de la capture",  // navCaptureFail
    "Une autre cible s’appelle déjà « %@ ».",  // navNameTakenFmt
    "Utiliser la retouche IA",  // polishEnable
    "La transcription finale est envoyée avec votre propre clé API directement au fournisseur (sans passer par nous) et retouchée avant la saisie. En cas d’échec, le texte original est saisi tel quel. La clé est stockée uniquement dans le trousseau.",  // polishConsentBody
    "Désactivée en saisie en temps réel (déjà saisie en direct)",  // polishRealtimeNotice
    "Grammaire",  // polishPresetGrammar
    "Mise en forme",  // polishPresetFormat
    "Traduire en anglais",  // polishPresetTranslate
    "Personnalisé",  // polishPresetCustom
    "Consigne personnalisée",  // polishCustomLabel
    "p. ex. Réécris-le comme un e-mail professionnel et poli",  // polishCustomPlaceholder
    "Clé cloud de transcription utilisée",  // polishKeyFallback
    "Charger les modèles",  // loadModels
    "Chargement…",  // loadModelsLoading
    "Impossible de charger les modèles : %@",  // loadModelsFailFmt
    "Aucun modèle trouvé",  // loadModelsEmpty
    "%d modèles chargés",  // loadModelsDoneFmt
    "HTTP %d",  // loadModelsHTTPFmt
    "Erreur réseau",  // loadModelsNetwork
    "Une autre app est passée au premier plan pendant la dictée : la suite est dans le presse-papiers.",  // typingTargetChanged
    "Si vous activez cette option, votre audio est envoyé au fournisseur choisi (p. ex. OpenAI, Groq). Les frais d’API sont à votre charge.\n\nVotre clé API est stockée uniquement dans le trousseau de cet ordinateur (Secret Service) et n’est jamais envoyée à Velmora (il n’y a pas de serveur). L’audio va directement au fournisseur que vous choisissez.",  // cloudConsentBodyLinux
    "La transcription finale est envoyée avec votre propre clé API directement au fournisseur (sans passer par nous) et retouchée avant la saisie. En cas d’échec, le texte original est saisi tel quel. La clé est stockée uniquement dans le trousseau (Secret Service).",  // polishConsentBodyLinux
    "Impossible d’enregistrer dans le trousseau. Veuillez réessayer.",  // cloudKeySaveFailBodyLinux
    "Appuyez sur la touche voulue. Une touche de modification seule (Super droite, Alt droite, Ctrl droite…) ou modification+touche (p. ex. Alt+Espace).\nUne touche ordinaire seule n’est pas acceptée (conflit avec la saisie).\n\nActuelle : %@",  // pttBodyLinuxFmt
    "Par défaut (%@)",  // pttDefaultKeyFmt
    "Super",  // keySuper
    "Alt",  // keyAlt
    "Ctrl",  // keyCtrl
    "Maj",  // keyShift
    "%@ a terminé. %@",  // agentDoneFmt
    "%@ a besoin de votre attention.",  // agentNeedsInputFmt
    "%@ demande une autorisation : %@. L’accorder ?",  // agentPermAskFmt
    "Autorisé.",  // agentPermAllowed
    "Refusé.",  // agentPermDenied
    "Réponse pas claire. Veuillez vérifier le terminal.",  // agentPermNoAnswer
    "Codex a terminé. %@",  // codexDoneFmt
    "Envoyé à Codex.",  // codexSent
    "Codex n’est pas installé. Installez d’abord la CLI Codex.",  // codexNotFound
    "La tâche Codex a échoué.",  // codexFailed
    "Que doit faire Codex ?",  // codexEmptyTask
    "En attente de votre réponse à voix haute",  // agentWaitingTooltip
    "Agents",  // tabAgent
    "Soyez prévenu quand les agents de code terminent, et répondez-leur à la voix.",  // settingsDescAgent
    "Pilotage des agents",  // agentEnable
    "Lire les tâches terminées",  // agentAnnounce
    "Autoriser ou refuser à la voix",  // agentVoicePermission
    "Attente de réponse",  // agentPermTimeout
    "Connecter à Claude Code",  // agentConnectClaude
    "Déconnecter",  // agentDisconnectClaude
    "Connecté",  // agentStatusConnected
    "Non connecté",  // agentStatusNotConnected
    "Impossible de mettre à jour les réglages de Claude Code : %@",  // agentConnectFailFmt
    "Les hooks sont connectés, mais les outils vocaux (MCP) n’ont pas pu être enregistrés, car la commande claude est introuvable.",  // agentMcpFailed
    "Commande vocale « Codex, … »",  // agentCodexEnable
    "Dossier Codex",  // agentCodexFolder
    "Choisir…",  // agentChooseFolder
    "Voix des annonces",  // agentVoice
    "Automatique (meilleure voix)",  // agentVoiceAuto
    "Premium",  // agentVoicePremium
    "Améliorée",  // agentVoiceEnhanced
    "Voix de haute qualité gratuites : Réglages Système > Accessibilité > Contenu énoncé",  // agentVoiceGetHint
    "Je lirai vos annonces avec cette voix.",  // agentVoiceSample
    "Phrase de fin",  // agentDonePhrase
    "Phrase d’attention",  // agentNeedsPhrase
    "Par défaut",  // agentPhraseReset
    "{project} nom du projet · {result} résultat · {request} demande. Vide = par défaut.",  // agentPhraseHint
    "Résumé parlé",  // agentSumStyle
    "Conclusion en une ligne",  // agentSumOneLine
    "Conclusion + mes tâches",  // agentSumActions
    "Deux ou trois phrases",  // agentSumBrief
    "Rédiger le mien",  // agentSumCustom
    "Consigne de résumé",  // agentSumCustomRow
    "p. ex. Dis si les tests passent, puis l’étape suivante",  // agentSumCustomPlaceholder
    "Longueur",  // agentSumLength
    "Court",  // agentSumShort
    "Moyen",  // agentSumNormal
    "Long",  // agentSumLong
    "Dire d’abord le nom du projet",  // agentSumProjectFirst
    "Consigne pour la session",  // agentSumPreview
    "Trouvées sur ce Mac",  // ttsGroupFound
    "Voix du système",  // ttsGroupSystem
    "Voix téléchargeables",  // ttsGroupModels
    "Féminine %@",  // ttsFemaleFmt
    "Masculine %@",  // ttsMaleFmt
    "haute qualité",  // ttsHighQuality
    "téléchargement %@",  // ttsDownloadingFmt
    "erreur",  // ttsFailed
    "prête à l’emploi",  // ttsReadyHere
    "Serveur trouvé : %@",  // ttsServerFoundFmt
    "voix du système pour cette langue",  // ttsSystemOnlyLang
    "Écouter",  // ttsPreview
    "Télécharger (%@)",  // ttsDownloadFmt
    "Supprimer (%@)",  // ttsDeleteFmt
    "Annuler",  // ttsCancel
    "Chercher à nouveau",  // ttsRescan
    "Recherche",  // ttsScanning
    "Modèle vocal",  // ttsModelRow
    "Télécharger le modèle vocal %@ (%@) ?",  // ttsConfirmFmt
    "Il fonctionne uniquement sur ce Mac. Les annonces utilisent la voix du système jusqu’à ce qu’il soit prêt.",  // ttsConfirmBody
    "Cartes de réponse",  // agentAnswerCard
    "Fermeture automatique",  // agentAutoClose
    "Désactivée",  // agentAutoCloseOff
    "%@ min",  // agentMinutesFmt
    "Réponses récentes",  // menuRecentAnswers
    "Copier l’original",  // cardCopy
    "Réduire",  // cardCollapse
    "Développer",  // cardExpand
    "Fermer",  // cardClose
    "Couper les alertes de ce dossier",  // cardMuteFolder
    "Réactiver les alertes de ce dossier",  // cardUnmuteFolder
    "Claude Code (la commande claude) est introuvable. Installez-le, puis réessayez.",  // agentClaudeNotFound
    "Le module intégré à Velmora est manquant. Réinstallez Velmora.",  // agentPluginBundleMissing
    "Déplacez Velmora dans le dossier Applications, rouvrez-le, puis connectez.",  // agentMoveToApplications
    "Parlez pour envoyer",  // cardReplySpeak
    "Au travail",  // cardReplyWorking
    "Au repos",  // cardReplyResting
    "Cliquez, puis parlez pour poursuivre cette session",  // cardReplyHint
    "Répondre depuis les cartes",  // agentCardReply
    "Attente de réponse",  // agentCardReplyWait
    "Terminé",  // cardStateDone
    "Écoute",  // cardStateListening
    "Envoyé",  // cardStateSent
    "Texte des cartes",  // agentCardText
    "Thème des cartes",  // agentCardTheme
    "Auto",  // cardThemeAuto
    "Clair",  // cardThemeLight
    "Sombre",  // cardThemeDark
    "Vert terminal",  // cardThemeTerminal
    "Solarized",  // cardThemeSolarized
    "Système",  // cardFontSystem
    "Chasse fixe (SF Mono)",  // cardFontMono
    "Interligne %@",  // cardLineFmt
    "Opacité du fond",  // cardOpacity
    "Réinitialiser la position des cartes",  // cardResetPlacement
    "Écouter au survol",  // agentCardHoverListen
    "Envoi",  // cardStateSending
    "Ajouter",  // cardStateAppend
    "Au travail — envoi à l’étape suivante",  // cardAppendPending
    "Remis",  // cardAppendDelivered
    "Nouveaux messages",  // cardNewMessages
    "Le terminal de cette session est inconnu : la réponse repasse par son hook Stop, et l’agent la lit comme un retour du hook, pas comme votre demande.",  // cardReplyHookOnly
    "Au repos, il ne peut pas recevoir vos paroles",  // cardRestingTip
    "Faites glisser pour déplacer",  // cardGripTip
    "Message",  // cardInputPlaceholder
    "Au repos, il ne peut pas envoyer",  // cardRestingCantSend
    "Extraits",  // cardScraps
    "Retirer la pièce jointe",  // cardAttachRemove
    "Copié",  // cardCopied
    "« %@ » est trop volumineux pour être joint (512 Mo au plus).",  // cardAttachTooLargeFmt
    "Mettre dans le champ de message",  // cardHighlightToInput
    "Retirer",  // cardHighlightRemove
    "Pièces jointes récentes",  // cardRecentAttachments
    "Aucun extrait pour l’instant — sélectionnez du texte pour en garder un",  // cardNoScraps
    "Déposez pour joindre",  // cardDropToAttach
    "Déposez pour ajouter au message",  // cardDropToInsert
    "Mémoriser les extraits",  // agentScrapRemember
    "Tout effacer",  // agentScrapClearAll
    "Saisi dans le terminal",  // cardSourceTerminal
    "Dit à voix haute",  // cardSourceVoice
    "Impossible d’afficher cette réponse.",  // cardPageLoadFailed
    "Afficher la carte lors d’une saisie dans le terminal",  // agentTerminalOpensCard
    "Répondre juste après les alertes",  // agentQuickReply
    "Soyez prévenu quand Claude Code termine, et continuez à la voix.",  // agentConnectPromptBody
    "Connecter",  // agentConnectPromptConnect
    "Plus tard",  // agentConnectPromptLater
    "Connecté. S’applique aux sessions Claude Code que vous ouvrirez désormais.",  // agentConnectDone
    "module %@",  // agentPluginFmt
    "Mise à jour",  // agentStatusUpdating
    "nouvelle session nécessaire",  // agentStatusNewSession
    "Impossible d’ouvrir les réglages",  // settingsLinkFailedTitle
    "Ce bureau n’a pas de panneau de réglages pour le micro. Dans les réglages du son (ou pavucontrol), vérifiez que le micro est branché, activé et non coupé.",  // settingsLinkMicrophoneHelp
    "Ce bureau n’a pas de panneau d’accessibilité. Activez les technologies d’assistance dans les réglages du bureau pour que Velmora Qor puisse lire le champ de texte actif.",  // settingsLinkAccessibilityHelp
    "Ce bureau n’a pas de panneau de réglages du son. Choisissez le périphérique d’entrée dans les réglages du son ou pavucontrol, puis dans le menu de Velmora Qor.",  // settingsLinkSoundInputHelp
    "Vous êtes à jour",  // updateUpToDate
    "Velmora Qor %@ est la version la plus récente.",  // updateUpToDateBodyFmt
    "Velmora Qor %@ est disponible",  // updateFoundFmt
    "Vous avez la version %@. Installez la nouvelle version depuis la source de Velmora Qor.",  // updateFoundBodyFmt
    "Aucun flux de mises à jour n’est défini pour cette version",  // updateNoFeed
    "Cette version ne recherche pas de mises à jour. Obtenez les nouvelles versions là où vous avez installé Velmora Qor.",  // updateNoFeedBody
    "La recherche de mises à jour a échoué",  // updateCheckFailed
    "Ignorer cette version",  // updateSkipVersion
    "Me le rappeler plus tard",  // updateRemindLater
    "%@ n’a pas fonctionné",  // cmdFailedFmt
    "Les modèles de voix ne peuvent pas être téléchargés dans cette version. La recherche trouve un modèle déjà présent sur cet ordinateur.",  // ttsNoDownloadNote
    "Le modèle de voix %@ ne peut pas être téléchargé dans cette version.",  // ttsNoDownloadFmt
    "Moteur pas prêt : %@",  // statusEngineNotReadyFmt
    "Aucun service de trousseau n’est actif : les clés d’API ne sont gardées en mémoire que pour cette session. Saisissez-les à nouveau après un redémarrage.",  // keysMemoryOnly
    "Les clés d’API ne sont pas enregistrées",  // keysMemoryOnlyTitle
    "1 modèle chargé",  // loadModelsDoneOne
    "Touche « appuyer pour parler » : %@",  // pttKeyLabelFmt
    "« Appuyer pour parler » nécessite un bureau qui propose des raccourcis globaux.",  // pttNeedsGlobalShortcuts
    "%@ droite",  // keyRightFmt
    "%@ gauche",  // keyLeftFmt
    "Cette version n’a pas de reconnaissance vocale sur l’appareil (Whisper, Qwen3-ASR). Choisissez le moteur cloud.",  // engineNoOnDeviceRuntime
    "Les voix du système viennent d’espeak-ng. Cette version n’a pas de voix de meilleure qualité à ajouter.",  // agentVoiceGetHintLinux
    "Trouvées sur cet ordinateur",  // ttsGroupFoundLinux
    "Il fonctionne uniquement sur cet ordinateur. Les annonces utilisent la voix du système jusqu’à ce qu’il soit prêt.",  // ttsConfirmBodyLinux
    "Ouvrir le navigateur web",  // cmdOpenBrowserLinux
    "Ouvrir l’éditeur de texte",  // cmdOpenTextEditorLinux
    "Le micro a décroché pendant que vous parliez — veuillez le redire.",  // takeLostMicInterrupted
    "Impossible de joindre le serveur cloud (%@)",  // errCloudUnreachableFmt
    "Le serveur a redirigé vers %@, ce qui n'est pas autorisé",  // errCloudRedirectRefusedFmt
    "Dictée perdue : %@",  // statusTakeFailedFmt
    "Une dictée n'a pas pu être transcrite",  // takeFailedTitle
    "La dictée a besoin d'un serveur de transcription",  // firstStartCloudTitle
    "Cette version n'a pas de reconnaissance sur l'appareil : elle transcrit sur un serveur compatible OpenAI (n'importe lequel, même local). Saisissez l'adresse du serveur et une clé API dans Réglages → Cloud.",  // firstStartCloudBody
    "Ouvrir les réglages Cloud",  // btnOpenCloudSettings
    "Plus tard",  // btnNotNow
    "Le serveur a répondu par une page web, pas par une transcription",  // errCloudWebPage
    "Le serveur cloud a fermé la connexion sans répondre",  // errCloudConnectionClosed
    "⚠️ Le bureau n’a pas autorisé la saisie (dictez à nouveau ou cliquez ici, puis autorisez-la quand le bureau le demande)",  // warnTypingConsent
    "Téléchargement de %@ : %@ sur %@",  // whisperDownloadingFmt
    "Aucun modèle Whisper : le hub de modèles est injoignable et aucun n’est enregistré. Copiez %@ dans un nouveau dossier de %@, puis choisissez à nouveau Whisper.",  // whisperNoModelFmt
    "Ce processeur n’a pas AVX2, nécessaire à la reconnaissance locale. Choisissez le moteur cloud.",  // whisperCpuUnsupported
    "Modèle Whisper : %@",  // whisperDownloadFailedFmt
    "La dictée fonctionne sur cet ordinateur",  // firstStartWhisperTitle
    "Le modèle Whisper %@ (%@) est téléchargé une fois depuis le hub de modèles dans %@. La dictée commence dès qu’il est chargé ; le menu montre la progression. Pour transcrire sur un serveur, choisissez Cloud sous Moteur.",  // firstStartWhisperBodyFmt
    "Plus de mots entendus que le temps de parole n’en permet",  // takeDroppedSpeechRate
});

}  // namespace qor
