// Portuguese interface texts ("pt"): one text per key, in the order of lkey_list.inc.
// Placeholders ("%@", "%d", "%.6f", "%%") match the English text of the same key, in the same order.
#include "settings/ui_strings/ui_texts.h"

namespace qor {

// Supplies the Portuguese wording as a compile-time array of views onto string literals, so the
// texts live as long as the program and nothing is copied or freed. A text is tied to its key by
// position alone: the key name after each entry is a plain comment the compiler ignores, so
// swapping two neighbours still compiles but shows each under the other's key. Equal texts stay as
// separate entries for the same reason; “Microfone” stands under menuMicSelect, permMicTitle and
// settingsGroupMic, and merging them would shift every later text. Several “%@” in one text, as in
// whisperDownloadingFmt, differ only by their order, so rewording must not reorder what they stand
// for.
constexpr std::array<std::string_view, kLKeyCount> kUITexts_pt = uiTextsOfEveryKey({
    "Mecanismo",  // menuEngine
    "Idioma",  // menuLanguage
    "Microfone",  // menuMicSelect
    "Sensibilidade do microfone",  // menuMicSensitivity
    "Testar microfone",  // menuMicTest
    "Saída do sistema",  // menuSystemOutput
    "Velocidade de resposta",  // menuResponseSpeed
    "Retorno automático",  // menuAutoEnter
    "Método de entrada",  // menuInputMode
    "Acionamento da entrada",  // menuInputTrigger
    "Ajustes da palavra de chamada…",  // menuCallwordSettings
    "Dicionário do usuário…",  // menuUserDictionary
    "Vocabulário…",  // menuVocab
    "Abrir ao iniciar sessão",  // menuLaunchAtLogin
    "Frases recentes",  // menuRecentPhrases
    "Verificar atualizações…",  // menuCheckUpdates
    "Sair",  // menuQuit
    "(nenhum)",  // menuNone
    "Labs",  // menuLabs
    "Recursos experimentais — podem mudar sem aviso",  // menuLabsNotice
    "Velocidade em tempo real",  // menuSpeedPreset
    "Estável (padrão)",  // rtSpeedStable
    "Rápida",  // rtSpeedFast
    "Máxima (mais calor/bateria)",  // rtSpeedMax
    "⬆️ Nova versão %@ — Atualizar agora",  // updateAvailableFmt
    "Tecla de apertar para falar: %@…",  // menuButtonKeyFmt
    "Palavra de comando: %@",  // menuWakeWordFmt
    "Tudo de uma vez (padrão)",  // inputBatch
    "Em tempo real (beta)",  // inputRealtimeBeta
    "Sempre ativo",  // triggerAlways
    "Apertar para falar",  // triggerButton
    "Palavra de chamada",  // triggerCallword
    "Rápida (1 s) — ágil",  // speedFast
    "Média (2 s)",  // speedMedium
    "Lenta (3 s) — fala sem pressa",  // speedSlow
    "Desativado",  // enterOff
    "Imediato",  // enterImmediate
    "%@ s",  // secondsFmt
    "Retorno automático em “%@”",  // enterAppFmt
    "Personalizado…",  // enterCustom
    "Personalizado… (%@)",  // enterCustomFmt
    "Atraso personalizado do retorno automático",  // enterCustomTitle
    "Digite um atraso entre 0.0 e 10.0 segundos (decimais permitidos, ex.: 1.5).",  // enterCustomBody
    "Digite um número entre 0.0 e 10.0 segundos.",  // errEnterRange
    "Carregando modelo…",  // statusLoading
    "Em espera",  // statusIdle
    "Ouvindo…",  // statusListening
    "Processando…",  // statusProcessing
    "⏳ Carregando modelo %d%%…",  // statusLoadingPctFmt
    "Sessão de entrada ativa (palavra de chamada)",  // statusSessionActive
    "🎧 Trocando de microfone…",  // statusDeviceSwitching
    "⏳ Recuperando o atraso…",  // statusCatchingUp
    "⚠️ Permissão do microfone necessária",  // warnMicPermission
    "⚠️ Permissão de acessibilidade necessária (clique para abrir os Ajustes)",  // warnAccessibility
    "⚠️ Microfone em silêncio — verifique o dispositivo de entrada",  // warnSilence
    "⚠️ Falha na conexão do microfone",  // warnAudioFailure
    "⚠️ Microfone fixado em silêncio → usando %@",  // warnPinnedFallbackFmt
    "Vamos configurar as permissões",  // permTitle
    "Veja como sua privacidade é protegida",  // permPrivacyLink
    "Microfone",  // permMicTitle
    "Necessário para ouvir sua voz e transformá-la em texto.",  // permMicDesc
    "Acessibilidade",  // permAxTitle
    "Necessário para digitar o texto transcrito em qualquer app.",  // permAxDesc
    "Permitido",  // permAllowed
    "Permitir",  // permAllow
    "Continuar",  // permContinue
    "Permissões…",  // permMenuItem
    "Este idioma fica mais preciso com o mecanismo Whisper",  // engineHintTitle
    "Para este idioma, o mecanismo Whisper costuma reconhecer a fala com mais precisão que o Qwen3. Você pode voltar quando quiser.",  // engineHintBody
    "Mudar para Whisper",  // engineHintSwitch
    "Manter Qwen3",  // engineHintKeep
    "Automática",  // sensAuto
    "Baixa (1x) — de perto",  // sensLow
    "Média (3x)",  // sensMedium
    "Alta (5x)",  // sensHigh
    "Muito alta (10x) — de longe",  // sensVeryHigh
    "OK",  // btnOK
    "Cancelar",  // btnCancel
    "Salvar",  // btnSave
    "Aplicar",  // btnApply
    "Usar",  // btnUse
    "Fechar",  // btnClose
    "Padrão do sistema",  // micSystemDefault
    "🔄 Atualizar",  // micRefresh
    "Resultado do teste do microfone",  // micTestResult
    "Nível RMS: %.6f\nSensibilidade recomendada: %@",  // micTestResultBodyFmt
    "Falha no teste do microfone",  // micTestFailed
    "Verifique seu microfone.",  // micTestFailedBody
    "Palavra de comando",  // wakeTitle
    "Diga esta palavra antes de um comando de voz, ex.: “Computador, aumentar volume”.",  // wakeBody
    "Computador",  // wakeDefaultPlaceholder
    "Não foi possível salvar",  // wakeCantSave
    "A palavra de comando precisa ter pelo menos 1 caractere.",  // wakeCantSaveBody
    "Dicionário do usuário",  // dictTitle
    "Substituições aplicadas após o ditado. Uma por linha:  errado -> certo",  // dictBody
    "Copiar",  // menuRecentCopy
    "Criar regra de substituição…",  // menuRecentMakeRule
    "Criar regra de substituição",  // dictRuleTitle
    "Digite a grafia errada e a correta. No campo de cima, deixe só a parte que estava errada.",  // dictRuleBody
    "Grafia errada",  // dictRuleFromPlaceholder
    "Grafia correta",  // dictRuleToPlaceholder
    "Regras longas demais raramente coincidem. Deixe só a parte que estava errada.",  // dictRuleTooLong
    "📖 %@ → %@",  // dictVoiceAddedFmt
    "⚠️ Curto demais para registrar (2 ou mais caracteres)",  // dictVoiceTooShort
    "⚠️ Longo demais para registrar",  // dictVoiceTooLong
    "⚠️ Falta o texto correto para registrar",  // dictVoiceEmptyTo
    "Vocabulário",  // vocabTitle
    "Vocabulário — nomes próprios e termos que ajudam no reconhecimento. Uma palavra ou nome por linha.",  // vocabHint
    "Substituições — corrigem grafias erradas. Uma por linha:  errado -> certo",  // replHint
    "Palavras demais no vocabulário podem reduzir a precisão. Mantenha umas 30 ou menos.",  // vocabTooMany
    "# Palavras que o app costuma entender errado — uma por linha.\n# Linhas que começam com # são ignoradas. Exemplos:\n# Velmora\n# Kubernetes\n# Dra. Nguyen",  // vocabExample
    "# Formato:  errado -> certo   (uma por linha)\n# Aplicado automaticamente após o ditado. Exemplos:\n# vel mo ra -> Velmora\n# q1 -> Qwen",  // replExample
    "Este mecanismo não usa dicas de vocabulário no reconhecimento. As substituições continuam valendo.",  // vocabHintUnsupported
    "Tecla de apertar para falar",  // pttTitle
    "Pressione a tecla desejada. Um modificador sozinho (⌘ direito, ⌥ direito, Fn…) ou modificador+tecla (ex.: ⌥Espaço).\nUma tecla comum sozinha não é aceita (conflita com a digitação).\n\nAtual: %@",  // pttBodyFmt
    "⌨︎ Aguardando… pressione uma tecla",  // pttWaiting
    "Selecionada: %@",  // pttSelectedFmt
    "Uma tecla comum sozinha não é permitida — pressione-a com um modificador",  // pttPlainKeyBlocked
    "Combinação reservada pelo sistema — pressione outra tecla",  // pttReservedBlocked
    "Padrão (⌘ direito)",  // pttDefaultRightCmd
    "Ajustes da palavra de chamada",  // callTitle
    "Diga a palavra de início para começar a digitar e a palavra de parada para terminar. A digitação também para após o tempo de silêncio.",  // callBody
    "Palavra de chamada de início",  // callStartLabel
    "Parar após silêncio (s)",  // callStopTimeoutLabel
    "Nuvem (minha chave de API)",  // cloudTitle
    "Ao ativar, seu áudio é enviado ao provedor escolhido (ex.: OpenAI, Groq). Os custos da API são seus.\n\nSua chave de API fica guardada só nas Chaves deste Mac e nunca é enviada à Velmora (não há servidor). O áudio vai direto ao provedor que você escolher.",  // cloudConsentBody
    "Chave de API",  // cloudKeyLabel
    "A chave salva é mantida — digite uma nova para substituí-la (sk-...)",  // cloudKeyKeep
    "sk-...",  // cloudKeyPlaceholder
    "URL do servidor (compatível com OpenAI — https obrigatório, http só para servidor local)",  // cloudURLLabel
    "Modelo",  // cloudModelLabel
    "Apagar chave · Desativar",  // cloudDeleteDisable
    "Verifique a URL do servidor",  // cloudURLInvalidTitle
    "A URL não é válida.",  // cloudURLInvalidBody
    "Falha ao salvar a chave",  // cloudKeySaveFailTitle
    "Não foi possível salvar nas Chaves. Tente novamente.",  // cloudKeySaveFailBody
    "A chave contém caracteres de controlo (como uma quebra de linha ou uma tabulação). Cole apenas a chave.",  // cloudKeyControlCharsBody
    "Digite uma chave de API",  // cloudKeyNeededTitle
    "A transcrição na nuvem precisa de uma chave de API do provedor.",  // cloudKeyNeededBody
    "O formato da URL é inválido",  // errURLMalformed
    "Digite só o endereço na URL do servidor. Coloque a chave no campo Chave de API.",  // errURLQueryUserinfo
    "Por segurança, só https é permitido (exceto servidores locais)",  // errHTTPSOnly
    "Nenhuma chave de API definida",  // errNoKey
    "A URL do servidor é inválida",  // errServerURLBad
    "A chave não é válida",  // errUnauthorized
    "Falha na transcrição na nuvem (HTTP %d)",  // errHTTPFmt
    "A resposta da nuvem veio vazia",  // errEmptyResponse
    "Aumentar volume",  // cmdVolUp
    "Diminuir volume",  // cmdVolDown
    "Silenciar",  // cmdMute
    "Definir volume",  // cmdVolSet
    "Volume %@",  // cmdVolSetArgFmt
    "Aumentar brilho",  // cmdBrightUp
    "Diminuir brilho",  // cmdBrightDown
    "Captura de tela",  // cmdScreenshot
    "Captura de uma região",  // cmdScreenshotRegion
    "Abrir o Finder",  // cmdFinderOpen
    "Nova pasta",  // cmdNewFolder
    "Bloquear tela",  // cmdLockScreen
    "Alternar modo escuro",  // cmdDarkMode
    "Abrir a Siri",  // cmdSiri
    "Executar atalho",  // cmdShortcutRun
    "Atalho: %@",  // cmdShortcutRunArgFmt
    "Registrado: %@",  // cmdNavRegisterArgFmt
    "Ir para %@",  // cmdNavGotoArgFmt
    "Abrir app",  // cmdAppLaunch
    "Abrir %@",  // cmdAppLaunchArgFmt
    "Sair do app",  // cmdAppQuit
    "Sair de %@",  // cmdAppQuitArgFmt
    "Trocar de app",  // cmdAppSwitch
    "Mudar para %@",  // cmdAppSwitchArgFmt
    "Comando de voz",  // notifCommandTitle
    "Você digitou depois de ditar, então o comando não foi executado. Ouvido: “%@”",  // commandNotRunFmt
    "Ajustes…",  // settingsMenuItem
    "Ajustes da Velmora",  // settingsTitle
    "Geral",  // tabGeneral
    "Entrada",  // tabInput
    "Vocabulário e substituições",  // tabVocab
    "Nuvem",  // tabCloud
    "Polimento com IA",  // tabPolish
    "Permissões",  // tabPermissions
    "Apps excluídos",  // tabExcluded
    "[Labs] %@",  // labsTabPrefixFmt
    "Mecanismo, idioma, inicialização e atualizações.",  // settingsDescGeneral
    "Como a Velmora ouve, digita e usa seu microfone.",  // settingsDescInput
    "Ensine nomes e termos à Velmora e corrija palavras que ela costuma errar.",  // settingsDescVocab
    "O acesso de que a Velmora precisa para ouvir você e digitar por você.",  // settingsDescPermissions
    "Transcreva num servidor compatível com OpenAI usando sua própria chave de API.",  // settingsDescCloud
    "Deixe um modelo de IA ajeitar o texto final antes de ele ser digitado.",  // settingsDescPolish
    "Apps em que o texto ditado nunca é digitado.",  // settingsDescExcluded
    "Vá por voz a janelas e abas salvas.",  // settingsDescNav
    "Reconhecimento",  // settingsGroupRecognition
    "App",  // settingsGroupApp
    "Escuta",  // settingsGroupListening
    "Digitação",  // settingsGroupTyping
    "Microfone",  // settingsGroupMic
    "Idioma do app",  // settingsAppLanguage
    "Segue o sistema (%@)",  // settingsFollowsSystemFmt
    "Palavra de comando",  // settingsWakeLabel
    "Palavra de parada",  // settingsStopWord
    "Gravar tecla…",  // settingsRecordKey
    "Sobre",  // settingsGroupAbout
    "Versão",  // settingsVersion
    "Sobre a Velmora…",  // settingsAboutButton
    "Salvar dados de voz localmente",  // settingsVoiceArchive
    "Tempo de silêncio (s)",  // settingsCallTimeout
    "Prévia ao vivo",  // settingsLivePreview
    "Posição",  // settingsPreviewPosition
    "Tamanho do texto",  // settingsPreviewFontSize
    "Parte inferior da tela",  // previewPosScreenBottom
    "Parte superior da tela",  // previewPosScreenTop
    "Parte inferior da janela",  // previewPosWindowBottom
    "Abaixo do cursor",  // previewPosCaret
    "Pequeno",  // previewSizeSmall
    "Médio",  // previewSizeMedium
    "Grande",  // previewSizeLarge
    "Extragrande",  // previewSizeXLarge
    "É assim que fica",  // previewSample
    "Prévia",  // settingsGroupPreview
    "Contraste do texto",  // settingsPreviewContrast
    "Opacidade do vidro",  // settingsPreviewOpacity
    "Contorno",  // previewContrastOutline
    "Faixa",  // previewContrastBand
    "Nenhum",  // previewContrastPlain
    "Transparente",  // previewOpacityClear
    "Leve",  // previewOpacityLight
    "Média",  // previewOpacityMedium
    "Forte",  // previewOpacityStrong
    "Tela",  // settingsPreviewScreen
    "Tela com o ponteiro",  // previewScreenAuto
    "Tela principal",  // previewScreenPrimary
    "Estado",  // settingsStatus
    "Mecanismo na nuvem em uso",  // settingsCloudActive
    "Fora de uso",  // settingsCloudInactive
    "Dispositivos de áudio",  // settingsAudioAdvanced
    "Dispositivo de entrada",  // settingsInputDevice
    "Entrada reserva (se a primeira ficar em silêncio)",  // settingsInputFallback
    "1ª opção",  // micPrimary
    "2ª opção (se a 1ª falhar)",  // micBackup
    "Nenhuma (padrão do sistema)",  // micBackupNone
    "Trocar 1ª ↔ 2ª",  // micSwap
    "Em uso agora: %@",  // micInUseFmt
    "Dispositivo de saída",  // settingsOutputDevice
    "Vale só para os efeitos sonoros da Velmora, não para a saída do sistema.",  // settingsOutputDeviceHint
    "Apps excluídos",  // excludedTitle
    "Quando um destes apps está em primeiro plano, o ditado não é digitado — assim sua fala não vai parar na janela errada. Os comandos de voz continuam funcionando.",  // excludedHint
    "Adicionar app…",  // excludedAdd
    "Remover",  // excludedRemove
    "Nenhum app adicionado",  // excludedEmpty
    "Ditado pausado (app excluído)",  // excludedPaused
    "Navegação",  // tabNav
    "Diga “registrar esta janela como <nome>” para salvar a janela atual e depois “ir para <nome>” para voltar a ela por voz. Funciona com janelas de apps.",  // navHint
    "Nenhum destino registrado ainda",  // navEmpty
    "Remover",  // navRemove
    "App",  // navKindApp
    "Janela",  // navKindWindow
    "Aba do terminal",  // navKindTab
    "Janela do tmux (opcional)",  // navTmuxPlaceholder
    "Navegação por conversas do KakaoTalk (experimental)",  // navKakaoToggle
    "Experimental: o comportamento pode mudar com atualizações do KakaoTalk.",  // navKakaoInfo
    "%@ — continue falando para digitar",  // cmdKakaoOpenArgFmt
    "Editar…",  // navEditRow
    "Adicionar",  // navAddButton
    "Editar destino",  // navEditTitle
    "Adicionar destino",  // navAddTitle
    "Nome",  // navFieldName
    "Tipo",  // navFieldKind
    "App",  // navFieldApp
    "Título da janela",  // navFieldParamWindow
    "Título da aba",  // navFieldParamTab
    "Janela do tmux",  // navFieldTmux
    "Digitar manualmente…",  // navManualBundle
    "ID do pacote",  // navManualBundlePlaceholder
    "Capturar de novo a partir da janela atual",  // navCapture
    "Clique na janela de destino… %d",  // navCaptureCountdownFmt
    "Captura concluída",  // navCaptureDone
    "Falha na captura",  // navCaptureFail
    "Outro destino já se chama “%@”.",  // navNameTakenFmt
    "Usar polimento com IA",  // polishEnable
    "A transcrição final é enviada com sua própria chave de API direto ao provedor (sem passar por nós) e polida antes de ser digitada. Se falhar, o texto original é digitado como está. A chave fica guardada só nas Chaves.",  // polishConsentBody
    "Desativado na entrada em tempo real (o texto já é digitado ao vivo)",  // polishRealtimeNotice
    "Gramática",  // polishPresetGrammar
    "Formatação",  // polishPresetFormat
    "Traduzir para inglês",  // polishPresetTranslate
    "Personalizado",  // polishPresetCustom
    "Prompt personalizado",  // polishCustomLabel
    "ex.: Reescreva como um e-mail profissional educado",  // polishCustomPlaceholder
    "Usando a chave da nuvem de transcrição",  // polishKeyFallback
    "Carregar modelos",  // loadModels
    "Carregando…",  // loadModelsLoading
    "Falha ao carregar modelos: %@",  // loadModelsFailFmt
    "Nenhum modelo encontrado",  // loadModelsEmpty
    "%d modelos carregados",  // loadModelsDoneFmt
    "HTTP %d",  // loadModelsHTTPFmt
    "Erro de rede",  // loadModelsNetwork
    "Outro app veio para a frente enquanto você ditava: o restante está na área de transferência.",  // typingTargetChanged
    "Ao ativar, seu áudio é enviado ao provedor escolhido (ex.: OpenAI, Groq). Os custos da API são seus.\n\nSua chave de API fica guardada só no chaveiro deste computador (Secret Service) e nunca é enviada à Velmora (não há servidor). O áudio vai direto ao provedor que você escolher.",  // cloudConsentBodyLinux
    "A transcrição final é enviada com sua própria chave de API direto ao provedor (sem passar por nós) e polida antes de ser digitada. Se falhar, o texto original é digitado como está. A chave fica guardada só no chaveiro (Secret Service).",  // polishConsentBodyLinux
    "Não foi possível salvar no chaveiro. Tente novamente.",  // cloudKeySaveFailBodyLinux
    "Pressione a tecla desejada. Um modificador sozinho (Super direito, Alt direito, Ctrl direito…) ou modificador+tecla (ex.: Alt+Espaço).\nUma tecla comum sozinha não é aceita (conflita com a digitação).\n\nAtual: %@",  // pttBodyLinuxFmt
    "Padrão (%@)",  // pttDefaultKeyFmt
    "Super",  // keySuper
    "Alt",  // keyAlt
    "Ctrl",  // keyCtrl
    "Shift",  // keyShift
    "%@ terminou. %@",  // agentDoneFmt
    "%@ precisa da sua atenção.",  // agentNeedsInputFmt
    "%@ pede permissão: %@. Permitir?",  // agentPermAskFmt
    "Permitido.",  // agentPermAllowed
    "Negado.",  // agentPermDenied
    "Sem resposta clara. Verifique o terminal.",  // agentPermNoAnswer
    "O Codex terminou. %@",  // codexDoneFmt
    "Enviado ao Codex.",  // codexSent
    "O Codex não está instalado. Instale primeiro a CLI do Codex.",  // codexNotFound
    "A tarefa do Codex falhou.",  // codexFailed
    "O que o Codex deve fazer?",  // codexEmptyTask
    "Aguardando sua resposta falada",  // agentWaitingTooltip
    "Agentes",  // tabAgent
    "Saiba quando os agentes de programação terminam e responda a eles por voz.",  // settingsDescAgent
    "Controle remoto de agentes",  // agentEnable
    "Ler em voz alta as tarefas concluídas",  // agentAnnounce
    "Permitir ou negar por voz",  // agentVoicePermission
    "Espera pela resposta",  // agentPermTimeout
    "Conectar ao Claude Code",  // agentConnectClaude
    "Desconectar",  // agentDisconnectClaude
    "Conectado",  // agentStatusConnected
    "Não conectado",  // agentStatusNotConnected
    "Não foi possível atualizar os ajustes do Claude Code: %@",  // agentConnectFailFmt
    "Os hooks estão conectados, mas as ferramentas de voz (MCP) não puderam ser registradas porque o comando claude não foi encontrado.",  // agentMcpFailed
    "Comando de voz “Codex, …”",  // agentCodexEnable
    "Pasta do Codex",  // agentCodexFolder
    "Escolher…",  // agentChooseFolder
    "Voz dos avisos",  // agentVoice
    "Automática (melhor voz)",  // agentVoiceAuto
    "Premium",  // agentVoicePremium
    "Aprimorada",  // agentVoiceEnhanced
    "Vozes de alta qualidade gratuitas: Ajustes do Sistema > Acessibilidade > Conteúdo Falado",  // agentVoiceGetHint
    "Vou ler seus avisos com esta voz.",  // agentVoiceSample
    "Frase de conclusão",  // agentDonePhrase
    "Frase de atenção",  // agentNeedsPhrase
    "Padrão",  // agentPhraseReset
    "{project} nome do projeto · {result} resultado · {request} pedido. Vazio = padrão.",  // agentPhraseHint
    "Resumo falado",  // agentSumStyle
    "Conclusão em uma linha",  // agentSumOneLine
    "Conclusão + o que eu preciso fazer",  // agentSumActions
    "Duas ou três frases",  // agentSumBrief
    "Escrever o meu",  // agentSumCustom
    "Instrução de resumo",  // agentSumCustomRow
    "ex.: Diga se os testes passaram e depois o próximo passo",  // agentSumCustomPlaceholder
    "Tamanho",  // agentSumLength
    "Curto",  // agentSumShort
    "Médio",  // agentSumNormal
    "Longo",  // agentSumLong
    "Dizer o nome do projeto primeiro",  // agentSumProjectFirst
    "Instrução para a sessão",  // agentSumPreview
    "Encontradas neste Mac",  // ttsGroupFound
    "Vozes do sistema",  // ttsGroupSystem
    "Vozes para baixar",  // ttsGroupModels
    "Feminina %@",  // ttsFemaleFmt
    "Masculina %@",  // ttsMaleFmt
    "alta qualidade",  // ttsHighQuality
    "baixando %@",  // ttsDownloadingFmt
    "erro",  // ttsFailed
    "pronta para usar",  // ttsReadyHere
    "Servidor encontrado: %@",  // ttsServerFoundFmt
    "voz do sistema para este idioma",  // ttsSystemOnlyLang
    "Ouvir",  // ttsPreview
    "Baixar (%@)",  // ttsDownloadFmt
    "Apagar (%@)",  // ttsDeleteFmt
    "Cancelar",  // ttsCancel
    "Procurar de novo",  // ttsRescan
    "Procurando",  // ttsScanning
    "Modelo de voz",  // ttsModelRow
    "Baixar o modelo de voz %@ (%@)?",  // ttsConfirmFmt
    "Ele roda só neste Mac. Os avisos usam a voz do sistema até ele ficar pronto.",  // ttsConfirmBody
    "Cartões de resposta",  // agentAnswerCard
    "Fechar automaticamente",  // agentAutoClose
    "Desativado",  // agentAutoCloseOff
    "%@ min",  // agentMinutesFmt
    "Respostas recentes",  // menuRecentAnswers
    "Copiar original",  // cardCopy
    "Recolher",  // cardCollapse
    "Expandir",  // cardExpand
    "Fechar",  // cardClose
    "Silenciar os alertas desta pasta",  // cardMuteFolder
    "Reativar os alertas desta pasta",  // cardUnmuteFolder
    "O Claude Code (o comando claude) não foi encontrado. Instale-o e tente de novo.",  // agentClaudeNotFound
    "O plug-in dentro da Velmora está faltando. Reinstale a Velmora.",  // agentPluginBundleMissing
    "Mova a Velmora para a pasta Aplicativos, abra-a de novo e então conecte.",  // agentMoveToApplications
    "Fale para enviar",  // cardReplySpeak
    "Trabalhando",  // cardReplyWorking
    "Em repouso",  // cardReplyResting
    "Clique e fale para continuar esta sessão",  // cardReplyHint
    "Responder pelos cartões",  // agentCardReply
    "Espera pela resposta",  // agentCardReplyWait
    "Concluído",  // cardStateDone
    "Ouvindo",  // cardStateListening
    "Enviado",  // cardStateSent
    "Texto do cartão",  // agentCardText
    "Tema do cartão",  // agentCardTheme
    "Automático",  // cardThemeAuto
    "Claro",  // cardThemeLight
    "Escuro",  // cardThemeDark
    "Verde de terminal",  // cardThemeTerminal
    "Solarized",  // cardThemeSolarized
    "Sistema",  // cardFontSystem
    "Monoespaçada (SF Mono)",  // cardFontMono
    "Linha %@",  // cardLineFmt
    "Opacidade do fundo",  // cardOpacity
    "Redefinir a posição do cartão",  // cardResetPlacement
    "Ouvir ao passar o cursor",  // agentCardHoverListen
    "Enviando",  // cardStateSending
    "Adicionar",  // cardStateAppend
    "Trabalhando — envia na próxima etapa",  // cardAppendPending
    "Entregue",  // cardAppendDelivered
    "Novas mensagens",  // cardNewMessages
    "O terminal desta sessão não é conhecido: a resposta volta pelo hook Stop, e o agente a lê como retorno do hook, não como o seu pedido.",  // cardReplyHookOnly
    "Em repouso, não pode receber suas palavras",  // cardRestingTip
    "Arraste para mover",  // cardGripTip
    "Mensagem",  // cardInputPlaceholder
    "Em repouso, não pode enviar",  // cardRestingCantSend
    "Recortes",  // cardScraps
    "Remover anexo",  // cardAttachRemove
    "Copiado",  // cardCopied
    "“%@” é grande demais para anexar (máximo 512 MB).",  // cardAttachTooLargeFmt
    "Colocar na caixa de mensagem",  // cardHighlightToInput
    "Remover",  // cardHighlightRemove
    "Anexos recentes",  // cardRecentAttachments
    "Nenhum recorte ainda — arraste sobre um texto para salvar um",  // cardNoScraps
    "Solte para anexar",  // cardDropToAttach
    "Solte para adicionar à mensagem",  // cardDropToInsert
    "Lembrar recortes",  // agentScrapRemember
    "Limpar tudo",  // agentScrapClearAll
    "Digitado no terminal",  // cardSourceTerminal
    "Falado",  // cardSourceVoice
    "Não foi possível mostrar esta resposta.",  // cardPageLoadFailed
    "Mostrar cartão para entrada no terminal",  // agentTerminalOpensCard
    "Responder logo após os alertas",  // agentQuickReply
    "Seja avisado quando o Claude Code terminar e continue o trabalho por voz.",  // agentConnectPromptBody
    "Conectar",  // agentConnectPromptConnect
    "Depois",  // agentConnectPromptLater
    "Conectado. Vale para as sessões do Claude Code que você abrir a partir de agora.",  // agentConnectDone
    "plug-in %@",  // agentPluginFmt
    "Atualizando",  // agentStatusUpdating
    "é preciso uma nova sessão",  // agentStatusNewSession
    "Não foi possível abrir as definições",  // settingsLinkFailedTitle
    "Este ambiente de trabalho não tem painel de definições do microfone. Nas definições de som (ou no pavucontrol), confirme que o microfone está ligado, ativo e sem som desativado.",  // settingsLinkMicrophoneHelp
    "Este ambiente de trabalho não tem painel de acessibilidade. Ative as tecnologias de apoio nas definições para que o Velmora Qor consiga ler o campo de texto ativo.",  // settingsLinkAccessibilityHelp
    "Este ambiente de trabalho não tem painel de som. Escolha o dispositivo de entrada nas definições de som ou no pavucontrol e depois no menu do Velmora Qor.",  // settingsLinkSoundInputHelp
    "Está atualizado",  // updateUpToDate
    "O Velmora Qor %@ é a versão mais recente.",  // updateUpToDateBodyFmt
    "O Velmora Qor %@ está disponível",  // updateFoundFmt
    "Tem a versão %@. Instale a nova versão a partir de onde obteve o Velmora Qor.",  // updateFoundBodyFmt
    "Esta compilação não tem feed de atualizações",  // updateNoFeed
    "Esta compilação não procura atualizações. Obtenha novas versões a partir de onde instalou o Velmora Qor.",  // updateNoFeedBody
    "A verificação de atualizações falhou",  // updateCheckFailed
    "Ignorar esta versão",  // updateSkipVersion
    "Lembrar mais tarde",  // updateRemindLater
    "%@ não funcionou",  // cmdFailedFmt
    "Esta versão não pode baixar modelos de voz. A busca encontra um modelo que já esteja neste computador.",  // ttsNoDownloadNote
    "O modelo de voz %@ não pode ser baixado nesta versão.",  // ttsNoDownloadFmt
    "Motor não está pronto: %@",  // statusEngineNotReadyFmt
    "Nenhum serviço de chaveiro está ativo, então as chaves de API ficam na memória só nesta sessão. Digite-as de novo após reiniciar.",  // keysMemoryOnly
    "As chaves de API não são salvas",  // keysMemoryOnlyTitle
    "1 modelo carregado",  // loadModelsDoneOne
    "Tecla de apertar para falar: %@",  // pttKeyLabelFmt
    "Apertar para falar precisa de um ambiente de trabalho que ofereça atalhos globais.",  // pttNeedsGlobalShortcuts
    "%@ direito",  // keyRightFmt
    "%@ esquerdo",  // keyLeftFmt
    "Esta versão não tem reconhecimento de fala no dispositivo (Whisper, Qwen3-ASR). Escolha o motor na nuvem.",  // engineNoOnDeviceRuntime
    "As vozes do sistema vêm do espeak-ng. Esta versão não tem vozes de maior qualidade para adicionar.",  // agentVoiceGetHintLinux
    "Encontradas neste computador",  // ttsGroupFoundLinux
    "Ele roda só neste computador. Os avisos usam a voz do sistema até ele ficar pronto.",  // ttsConfirmBodyLinux
    "Abrir o navegador",  // cmdOpenBrowserLinux
    "Abrir o editor de texto",  // cmdOpenTextEditorLinux
    "O microfone caiu enquanto você falava — diga de novo, por favor.",  // takeLostMicInterrupted
    "Não foi possível contactar o servidor na nuvem (%@)",  // errCloudUnreachableFmt
    "O servidor redirecionou para %@, o que não é permitido",  // errCloudRedirectRefusedFmt
    "Ditado perdido: %@",  // statusTakeFailedFmt
    "Não foi possível transcrever um ditado",  // takeFailedTitle
    "O ditado precisa de um servidor de transcrição",  // firstStartCloudTitle
    "Esta versão não tem reconhecedor no dispositivo: transcreve num servidor compatível com OpenAI (qualquer um, também local). Introduza o endereço do servidor e uma chave de API em Definições → Nuvem.",  // firstStartCloudBody
    "Abrir definições da nuvem",  // btnOpenCloudSettings
    "Agora não",  // btnNotNow
    "O servidor respondeu com uma página web, não com uma transcrição",  // errCloudWebPage
    "O servidor na nuvem fechou a ligação sem responder",  // errCloudConnectionClosed
    "⚠️ O ambiente de trabalho não permitiu escrever (dite de novo ou clique aqui e permita quando o ambiente perguntar)",  // warnTypingConsent
    "A transferir %@: %@ de %@",  // whisperDownloadingFmt
    "Sem modelo Whisper: o hub de modelos está inacessível e nenhum está guardado. Copie %@ para uma pasta nova dentro de %@ e escolha Whisper de novo.",  // whisperNoModelFmt
    "Este processador não tem AVX2, de que o reconhecedor local precisa. Escolha o motor na nuvem.",  // whisperCpuUnsupported
    "Modelo Whisper: %@",  // whisperDownloadFailedFmt
    "O ditado funciona neste computador",  // firstStartWhisperTitle
    "O modelo Whisper %@ (%@) é transferido uma vez do hub de modelos para %@. O ditado começa assim que estiver carregado; o menu mostra o progresso. Para transcrever num servidor, escolha Nuvem em Motor.",  // firstStartWhisperBodyFmt
    "Mais palavras do que cabem no tempo falado",  // takeDroppedSpeechRate
});

}  // namespace qor
