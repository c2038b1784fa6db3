// Spanish interface texts ("es"): one text per key, in the order of lkey_list.inc.
// Placeholders ("%@", "%d", "%.6f", "%%") match the English text of the same key, in the same order.
#include "settings/ui_strings/ui_texts.h"

namespace qor {

// Builds, as a compile-time constant, the table that holds the Spanish wording of the interface,
// with each text found by its position alone. The key name after an entry is only a comment, so
// swapping two lines puts both texts under the wrong keys. A dropped comma is just as harmful: C++
// joins adjacent literals, so "Motor" "Idioma" would become the single entry "MotorIdioma" and
// every later text would move up one place. Repeated texts such as "Cerrar" (btnClose, cardClose)
// fill separate slots and must both stay. The views point at string literals, which live for the
// whole program, so nothing here needs freeing.
constexpr std::array<std::string_view, kLKeyCount> kUITexts_es = uiTextsOfEveryKey({
    "Motor",  // menuEngine
    "Idioma",  // menuLanguage
    "Micrófono",  // menuMicSelect
    "Sensibilidad del micrófono",  // menuMicSensitivity
    "Probar micrófono",  // menuMicTest
    "Salida del sistema",  // menuSystemOutput
    "Velocidad de respuesta",  // menuResponseSpeed
    "Retorno automático",  // menuAutoEnter
    "Método de entrada",  // menuInputMode
    "Activación de entrada",  // menuInputTrigger
    "Ajustes de la palabra de llamada…",  // menuCallwordSettings
    "Diccionario del usuario…",  // menuUserDictionary
    "Vocabulario…",  // menuVocab
    "Abrir al iniciar sesión",  // menuLaunchAtLogin
    "Frases recientes",  // menuRecentPhrases
    "Buscar actualizaciones…",  // menuCheckUpdates
    "Salir",  // menuQuit
    "(ninguna)",  // menuNone
    "Labs",  // menuLabs
    "Funciones experimentales: pueden cambiar sin previo aviso",  // menuLabsNotice
    "Velocidad en tiempo real",  // menuSpeedPreset
    "Estable (predeterminada)",  // rtSpeedStable
    "Rápida",  // rtSpeedFast
    "Máxima (más calor y batería)",  // rtSpeedMax
    "⬆️ Nueva versión %@ — Actualizar ahora",  // updateAvailableFmt
    "Tecla de pulsar para hablar: %@…",  // menuButtonKeyFmt
    "Palabra de comando: %@",  // menuWakeWordFmt
    "Todo de una vez (predeterminado)",  // inputBatch
    "En tiempo real (beta)",  // inputRealtimeBeta
    "Siempre activo",  // triggerAlways
    "Pulsar para hablar",  // triggerButton
    "Palabra de llamada",  // triggerCallword
    "Rápida (1 s) — ágil",  // speedFast
    "Media (2 s)",  // speedMedium
    "Lenta (3 s) — para hablar sin prisa",  // speedSlow
    "Desactivado",  // enterOff
    "Inmediato",  // enterImmediate
    "%@ s",  // secondsFmt
    "Retorno automático en «%@»",  // enterAppFmt
    "Personalizado…",  // enterCustom
    "Personalizado… (%@)",  // enterCustomFmt
    "Retardo personalizado del retorno automático",  // enterCustomTitle
    "Introduce un retardo entre 0.0 y 10.0 segundos (se admiten decimales, p. ej., 1.5).",  // enterCustomBody
    "Introduce un número entre 0.0 y 10.0 segundos.",  // errEnterRange
    "Cargando modelo…",  // statusLoading
    "En espera",  // statusIdle
    "Escuchando…",  // statusListening
    "Procesando…",  // statusProcessing
    "⏳ Cargando modelo %d%%…",  // statusLoadingPctFmt
    "Sesión de entrada activa (palabra de llamada)",  // statusSessionActive
    "🎧 Cambiando de micrófono…",  // statusDeviceSwitching
    "⏳ Poniéndose al día…",  // statusCatchingUp
    "⚠️ Se necesita permiso para el micrófono",  // warnMicPermission
    "⚠️ Se necesita permiso de accesibilidad (haz clic para abrir Ajustes)",  // warnAccessibility
    "⚠️ Micrófono en silencio — revisa el dispositivo de entrada",  // warnSilence
    "⚠️ Falló la conexión del micrófono",  // warnAudioFailure
    "⚠️ Micrófono fijado en silencio → usando %@",  // warnPinnedFallbackFmt
    "Vamos a configurar los permisos",  // permTitle
    "Mira cómo se protege tu privacidad",  // permPrivacyLink
    "Micrófono",  // permMicTitle
    "Necesario para oír tu voz y convertirla en texto.",  // permMicDesc
    "Accesibilidad",  // permAxTitle
    "Necesario para escribir el texto transcrito en cualquier app.",  // permAxDesc
    "Permitido",  // permAllowed
    "Permitir",  // permAllow
    "Continuar",  // permContinue
    "Permisos…",  // permMenuItem
    "Este idioma es más preciso con el motor Whisper",  // engineHintTitle
    "En este idioma, el motor Whisper suele reconocer la voz con más precisión que Qwen3. Puedes volver a cambiar cuando quieras.",  // engineHintBody
    "Cambiar a Whisper",  // engineHintSwitch
    "Mantener Qwen3",  // engineHintKeep
    "Automática",  // sensAuto
    "Baja (1x) — de cerca",  // sensLow
    "Media (3x)",  // sensMedium
    "Alta (5x)",  // sensHigh
    "Muy alta (10x) — de lejos",  // sensVeryHigh
    "Aceptar",  // btnOK
    "Cancelar",  // btnCancel
    "Guardar",  // btnSave
    "Aplicar",  // btnApply
    "Usar",  // btnUse
    "Cerrar",  // btnClose
    "Predeterminado del sistema",  // micSystemDefault
    "🔄 Actualizar",  // micRefresh
    "Resultado de la prueba de micrófono",  // micTestResult
    "Nivel RMS: %.6f\nSensibilidad recomendada: %@",  // micTestResultBodyFmt
    "Falló la prueba de micrófono",  // micTestFailed
    "Revisa tu micrófono.",  // micTestFailedBody
    "Palabra de comando",  // wakeTitle
    "Di esta palabra antes de un comando de voz, p. ej., «Ordenador, sube el volumen».",  // wakeBody
    "Ordenador",  // wakeDefaultPlaceholder
    "No se puede guardar",  // wakeCantSave
    "La palabra de comando debe tener al menos 1 carácter.",  // wakeCantSaveBody
    "Diccionario del usuario",  // dictTitle
    "Sustituciones que se aplican tras el dictado. Una por línea:  incorrecto -> correcto",  // dictBody
    "Copiar",  // menuRecentCopy
    "Crear regla de sustitución…",  // menuRecentMakeRule
    "Crear regla de sustitución",  // dictRuleTitle
    "Introduce la forma incorrecta y la correcta. En el campo de arriba, deja solo la parte que estaba mal.",  // dictRuleBody
    "Forma incorrecta",  // dictRuleFromPlaceholder
    "Forma correcta",  // dictRuleToPlaceholder
    "Las reglas demasiado largas casi nunca coinciden. Deja solo la parte que estaba mal.",  // dictRuleTooLong
    "📖 %@ → %@",  // dictVoiceAddedFmt
    "⚠️ Demasiado corto para añadirlo (2 caracteres o más)",  // dictVoiceTooShort
    "⚠️ Demasiado largo para añadirlo",  // dictVoiceTooLong
    "⚠️ Falta el texto correcto para añadirlo",  // dictVoiceEmptyTo
    "Vocabulario",  // vocabTitle
    "Vocabulario: nombres propios y términos que ayudan al reconocimiento. Una palabra o nombre por línea.",  // vocabHint
    "Sustituciones: corrigen formas incorrectas. Una por línea:  incorrecto -> correcto",  // replHint
    "Demasiadas palabras pueden reducir la precisión. Mantén unas 30 o menos.",  // vocabTooMany
    "# Palabras que la app suele entender mal — una por línea.\n# Las líneas que empiezan por # se ignoran. Ejemplos:\n# Velmora\n# Kubernetes\n# Dra. Nguyen",  // vocabExample
    "# Formato:  incorrecto -> correcto   (una por línea)\n# Se aplica automáticamente tras el dictado. Ejemplos:\n# vel mo ra -> Velmora\n# q1 -> Qwen",  // replExample
    "Este motor no usa las pistas de vocabulario para reconocer. Las sustituciones se siguen aplicando.",  // vocabHintUnsupported
    "Tecla de pulsar para hablar",  // pttTitle
    "Pulsa la tecla que quieras. Una tecla modificadora sola (⌘ derecha, ⌥ derecha, Fn…) o modificadora+tecla (p. ej., ⌥Espacio).\nNo se acepta una tecla normal sola (choca con la escritura).\n\nActual: %@",  // pttBodyFmt
    "⌨︎ Esperando… pulsa una tecla",  // pttWaiting
    "Seleccionada: %@",  // pttSelectedFmt
    "No se permite una tecla normal sola — púlsala con una modificadora",  // pttPlainKeyBlocked
    "Combinación reservada por el sistema — pulsa otra tecla",  // pttReservedBlocked
    "Predeterminada (⌘ derecha)",  // pttDefaultRightCmd
    "Ajustes de la palabra de llamada",  // callTitle
    "Di la palabra de inicio para empezar a escribir y la de fin para terminar. La escritura también se detiene tras el tiempo de silencio.",  // callBody
    "Palabra de llamada de inicio",  // callStartLabel
    "Parar tras silencio (s)",  // callStopTimeoutLabel
    "Nube (mi clave de API)",  // cloudTitle
    "Al activarlo, tu audio se envía al proveedor elegido (p. ej., OpenAI, Groq). Los costes de la API corren de tu cuenta.\n\nTu clave de API se guarda solo en el llavero de este Mac y nunca se envía a Velmora (no hay servidor). El audio va directamente al proveedor que elijas.",  // cloudConsentBody
    "Clave de API",  // cloudKeyLabel
    "Se conserva la clave guardada — escribe una nueva para sustituirla (sk-...)",  // cloudKeyKeep
    "sk-...",  // cloudKeyPlaceholder
    "URL del servidor (compatible con OpenAI — https obligatorio, http solo para servidor local)",  // cloudURLLabel
    "Modelo",  // cloudModelLabel
    "Eliminar clave · Desactivar",  // cloudDeleteDisable
    "Revisa la URL del servidor",  // cloudURLInvalidTitle
    "La URL no es válida.",  // cloudURLInvalidBody
    "No se pudo guardar la clave",  // cloudKeySaveFailTitle
    "No se pudo guardar en el llavero. Inténtalo de nuevo.",  // cloudKeySaveFailBody
    "La clave contiene caracteres de control (como un salto de línea o un tabulador). Pega solo la clave.",  // cloudKeyControlCharsBody
    "Introduce una clave de API",  // cloudKeyNeededTitle
    "La transcripción en la nube necesita una clave de API del proveedor.",  // cloudKeyNeededBody
    "El formato de la URL no es válido",  // errURLMalformed
    "Introduce solo la dirección en la URL del servidor. Pon la clave en el campo Clave de API.",  // errURLQueryUserinfo
    "Por seguridad, solo se permite https (salvo servidores locales)",  // errHTTPSOnly
    "No hay ninguna clave de API configurada",  // errNoKey
    "La URL del servidor no es válida",  // errServerURLBad
    "La clave no es válida",  // errUnauthorized
    "Falló la transcripción en la nube (HTTP %d)",  // errHTTPFmt
    "La respuesta de la nube estaba vacía",  // errEmptyResponse
    "Subir volumen",  // cmdVolUp
    "Bajar volumen",  // cmdVolDown
    "Silenciar",  // cmdMute
    "Ajustar volumen",  // cmdVolSet
    "Volumen %@",  // cmdVolSetArgFmt
    "Subir brillo",  // cmdBrightUp
    "Bajar brillo",  // cmdBrightDown
    "Captura de pantalla",  // cmdScreenshot
    "Captura de una zona",  // cmdScreenshotRegion
    "Abrir Finder",  // cmdFinderOpen
    "Nueva carpeta",  // cmdNewFolder
    "Bloquear pantalla",  // cmdLockScreen
    "Cambiar modo oscuro",  // cmdDarkMode
    "Abrir Siri",  // cmdSiri
    "Ejecutar atajo",  // cmdShortcutRun
    "Atajo: %@",  // cmdShortcutRunArgFmt
    "Registrado %@",  // cmdNavRegisterArgFmt
    "Ir a %@",  // cmdNavGotoArgFmt
    "Abrir app",  // cmdAppLaunch
    "Abrir %@",  // cmdAppLaunchArgFmt
    "Salir de la app",  // cmdAppQuit
    "Salir de %@",  // cmdAppQuitArgFmt
    "Cambiar de app",  // cmdAppSwitch
    "Cambiar a %@",  // cmdAppSwitchArgFmt
    "Comando de voz",  // notifCommandTitle
    "Escribiste después de dictar, así que el comando no se ejecutó. Se oyó: «%@»",  // commandNotRunFmt
    "Ajustes…",  // settingsMenuItem
    "Ajustes de Velmora",  // settingsTitle
    "General",  // tabGeneral
    "Entrada",  // tabInput
    "Vocabulario y sustituciones",  // tabVocab
    "Nube",  // tabCloud
    "Pulido con IA",  // tabPolish
    "Permisos",  // tabPermissions
    "Apps excluidas",  // tabExcluded
    "[Labs] %@",  // labsTabPrefixFmt
    "Motor, idioma, inicio y actualizaciones.",  // settingsDescGeneral
    "Cómo escucha Velmora, cómo escribe y cómo usa tu micrófono.",  // settingsDescInput
    "Enseña a Velmora nombres y términos, y corrige las palabras que suele confundir.",  // settingsDescVocab
    "El acceso que Velmora necesita para oírte y escribir por ti.",  // settingsDescPermissions
    "Transcribe en un servidor compatible con OpenAI con tu propia clave de API.",  // settingsDescCloud
    "Deja que un modelo de IA pula el texto final antes de escribirlo.",  // settingsDescPolish
    "Apps en las que nunca se escribe el texto dictado.",  // settingsDescExcluded
    "Salta por voz a ventanas y pestañas guardadas.",  // settingsDescNav
    "Reconocimiento",  // settingsGroupRecognition
    "App",  // settingsGroupApp
    "Escucha",  // settingsGroupListening
    "Escritura",  // settingsGroupTyping
    "Micrófono",  // settingsGroupMic
    "Idioma de la app",  // settingsAppLanguage
    "Sigue al sistema (%@)",  // settingsFollowsSystemFmt
    "Palabra de comando",  // settingsWakeLabel
    "Palabra de fin",  // settingsStopWord
    "Grabar tecla…",  // settingsRecordKey
    "Acerca de",  // settingsGroupAbout
    "Versión",  // settingsVersion
    "Acerca de Velmora…",  // settingsAboutButton
    "Guardar datos de voz en este equipo",  // settingsVoiceArchive
    "Tiempo de silencio (s)",  // settingsCallTimeout
    "Vista previa en directo",  // settingsLivePreview
    "Posición",  // settingsPreviewPosition
    "Tamaño del texto",  // settingsPreviewFontSize
    "Parte inferior de la pantalla",  // previewPosScreenBottom
    "Parte superior de la pantalla",  // previewPosScreenTop
    "Parte inferior de la ventana",  // previewPosWindowBottom
    "Debajo del cursor",  // previewPosCaret
    "Pequeño",  // previewSizeSmall
    "Mediano",  // previewSizeMedium
    "Grande",  // previewSizeLarge
    "Muy grande",  // previewSizeXLarge
    "Así es como se ve",  // previewSample
    "Vista previa",  // settingsGroupPreview
    "Contraste del texto",  // settingsPreviewContrast
    "Opacidad del cristal",  // settingsPreviewOpacity
    "Contorno",  // previewContrastOutline
    "Banda",  // previewContrastBand
    "Ninguno",  // previewContrastPlain
    "Transparente",  // previewOpacityClear
    "Ligera",  // previewOpacityLight
    "Media",  // previewOpacityMedium
    "Intensa",  // previewOpacityStrong
    "Pantalla",  // settingsPreviewScreen
    "Pantalla con el puntero",  // previewScreenAuto
    "Pantalla principal",  // previewScreenPrimary
    "Estado",  // settingsStatus
    "Motor en la nube en uso",  // settingsCloudActive
    "Sin usar",  // settingsCloudInactive
    "Dispositivos de audio",  // settingsAudioAdvanced
    "Dispositivo de entrada",  // settingsInputDevice
    "Entrada de reserva (si la primera está en silencio)",  // settingsInputFallback
    "1.ª opción",  // micPrimary
    "2.ª opción (si falla la 1.ª)",  // micBackup
    "Ninguna (predeterminado del sistema)",  // micBackupNone
    "Intercambiar 1.ª ↔ 2.ª",  // micSwap
    "En uso ahora: %@",  // micInUseFmt
    "Dispositivo de salida",  // settingsOutputDevice
    "Solo afecta a los efectos de sonido de Velmora, no a la salida del sistema.",  // settingsOutputDeviceHint
    "Apps excluidas",  // excludedTitle
    "Cuando una de estas apps está en primer plano, el dictado no se escribe; así tu voz no acaba en la ventana equivocada. Los comandos de voz siguen funcionando.",  // excludedHint
    "Añadir app…",  // excludedAdd
    "Eliminar",  // excludedRemove
    "No hay apps añadidas",  // excludedEmpty
    "Dictado en pausa (app excluida)",  // excludedPaused
    "Navegación",  // tabNav
    "Di «registra esta ventana como <nombre>» para guardar la ventana actual y luego «ve a <nombre>» para volver a ella por voz. Funciona con ventanas de apps.",  // navHint
    "Aún no hay destinos registrados",  // navEmpty
    "Eliminar",  // navRemove
    "App",  // navKindApp
    "Ventana",  // navKindWindow
    "Pestaña del terminal",  // navKindTab
    "Ventana de tmux (opcional)",  // navTmuxPlaceholder
    "Navegación por chats de KakaoTalk (experimental)",  // navKakaoToggle
    "Experimental: puede cambiar con las actualizaciones de KakaoTalk.",  // navKakaoInfo
    "%@ — sigue hablando para escribir",  // cmdKakaoOpenArgFmt
    "Editar…",  // navEditRow
    "Añadir",  // navAddButton
    "Editar destino",  // navEditTitle
    "Añadir destino",  // navAddTitle
    "Nombre",  // navFieldName
    "Tipo",  // navFieldKind
    "App",  // navFieldApp
    "Título de la ventana",  // navFieldParamWindow
    "Título de la pestaña",  // navFieldParamTab
    "Ventana de tmux",  // navFieldTmux
    "Introducir a mano…",  // navManualBundle
    "ID del paquete",  // navManualBundlePlaceholder
    "Volver a capturar de la ventana actual",  // navCapture
    "Haz clic en la ventana de destino… %d",  // navCaptureCountdownFmt
    "Captura completada",  // navCaptureDone
    "Falló la captura",  // navCaptureFail
    "Otro destino ya se llama «%@».",  // navNameTakenFmt
    "Usar pulido con IA",  // polishEnable
    "La transcripción final se envía con tu propia clave de API directamente al proveedor (sin pasar por nosotros) y se pule antes de escribirla. Si falla, se escribe el texto original tal cual. La clave se guarda solo en el llavero.",  // polishConsentBody
    "Desactivado en la entrada en tiempo real (ya se escribió en directo)",  // polishRealtimeNotice
    "Gramática",  // polishPresetGrammar
    "Formato",  // polishPresetFormat
    "Traducir al inglés",  // polishPresetTranslate
    "Personalizado",  // polishPresetCustom
    "Indicación personalizada",  // polishCustomLabel
    "p. ej., Reescríbelo como un correo profesional y cortés",  // polishCustomPlaceholder
    "Usando la clave de la nube de transcripción",  // polishKeyFallback
    "Cargar modelos",  // loadModels
    "Cargando…",  // loadModelsLoading
    "No se pudieron cargar los modelos: %@",  // loadModelsFailFmt
    "No se encontraron modelos",  // loadModelsEmpty
    "%d modelos cargados",  // loadModelsDoneFmt
    "HTTP %d",  // loadModelsHTTPFmt
    "Error de red",  // loadModelsNetwork
    "Otra app pasó al frente mientras dictabas: el resto está en el portapapeles.",  // typingTargetChanged
    "Al activarlo, tu audio se envía al proveedor elegido (p. ej., OpenAI, Groq). Los costes de la API corren de tu cuenta.\n\nTu clave de API se guarda solo en el llavero de este ordenador (Secret Service) y nunca se envía a Velmora (no hay servidor). El audio va directamente al proveedor que elijas.",  // cloudConsentBodyLinux
    "La transcripción final se envía con tu propia clave de API directamente al proveedor (sin pasar por nosotros) y se pule antes de escribirla. Si falla, se escribe el texto original tal cual. La clave se guarda solo en el llavero (Secret Service).",  // polishConsentBodyLinux
    "No se pudo guardar en el llavero. Inténtalo de nuevo.",  // cloudKeySaveFailBodyLinux
    "Pulsa la tecla que quieras. Una tecla modificadora sola (Super derecha, Alt derecha, Ctrl derecha…) o modificadora+tecla (p. ej., Alt+Espacio).\nNo se acepta una tecla normal sola (choca con la escritura).\n\nActual: %@",  // pttBodyLinuxFmt
    "Predeterminada (%@)",  // pttDefaultKeyFmt
    "Super",  // keySuper
    "Alt",  // keyAlt
    "Ctrl",  // keyCtrl
    "Mayús",  // keyShift
    "%@ ha terminado. %@",  // agentDoneFmt
    "%@ necesita tu atención.",  // agentNeedsInputFmt
    "%@ pide permiso: %@. ¿Lo permites?",  // agentPermAskFmt
    "Permitido.",  // agentPermAllowed
    "Denegado.",  // agentPermDenied
    "No se entendió la respuesta. Revisa el terminal.",  // agentPermNoAnswer
    "Codex ha terminado. %@",  // codexDoneFmt
    "Enviado a Codex.",  // codexSent
    "Codex no está instalado. Instala primero la CLI de Codex.",  // codexNotFound
    "La tarea de Codex ha fallado.",  // codexFailed
    "¿Qué debe hacer Codex?",  // codexEmptyTask
    "Esperando tu respuesta hablada",  // agentWaitingTooltip
    "Agentes",  // tabAgent
    "Entérate cuando los agentes de programación terminen y respóndeles por voz.",  // settingsDescAgent
    "Control remoto de agentes",  // agentEnable
    "Leer en voz alta las tareas terminadas",  // agentAnnounce
    "Permitir o denegar por voz",  // agentVoicePermission
    "Espera de respuesta",  // agentPermTimeout
    "Conectar con Claude Code",  // agentConnectClaude
    "Desconectar",  // agentDisconnectClaude
    "Conectado",  // agentStatusConnected
    "Sin conectar",  // agentStatusNotConnected
    "No se pudieron actualizar los ajustes de Claude Code: %@",  // agentConnectFailFmt
    "Los hooks están conectados, pero las herramientas de voz (MCP) no se pudieron registrar porque no se encontró el comando claude.",  // agentMcpFailed
    "Comando de voz «Codex, …»",  // agentCodexEnable
    "Carpeta de Codex",  // agentCodexFolder
    "Elegir…",  // agentChooseFolder
    "Voz de los avisos",  // agentVoice
    "Automática (la mejor voz)",  // agentVoiceAuto
    "Premium",  // agentVoicePremium
    "Mejorada",  // agentVoiceEnhanced
    "Voces de alta calidad gratis: Ajustes del Sistema > Accesibilidad > Contenido leído",  // agentVoiceGetHint
    "Leeré tus avisos con esta voz.",  // agentVoiceSample
    "Frase de fin",  // agentDonePhrase
    "Frase de aviso",  // agentNeedsPhrase
    "Predeterminada",  // agentPhraseReset
    "{project} nombre del proyecto · {result} resultado · {request} petición. Vacío = predeterminada.",  // agentPhraseHint
    "Resumen hablado",  // agentSumStyle
    "Conclusión en una línea",  // agentSumOneLine
    "Conclusión + mis tareas",  // agentSumActions
    "Dos o tres frases",  // agentSumBrief
    "Escribir el mío",  // agentSumCustom
    "Instrucción del resumen",  // agentSumCustomRow
    "p. ej., Di si pasaron las pruebas y luego el siguiente paso",  // agentSumCustomPlaceholder
    "Longitud",  // agentSumLength
    "Corto",  // agentSumShort
    "Medio",  // agentSumNormal
    "Largo",  // agentSumLong
    "Decir primero el nombre del proyecto",  // agentSumProjectFirst
    "Instrucción a la sesión",  // agentSumPreview
    "Encontradas en este Mac",  // ttsGroupFound
    "Voces del sistema",  // ttsGroupSystem
    "Voces descargables",  // ttsGroupModels
    "Femenina %@",  // ttsFemaleFmt
    "Masculina %@",  // ttsMaleFmt
    "alta calidad",  // ttsHighQuality
    "descargando %@",  // ttsDownloadingFmt
    "error",  // ttsFailed
    "lista para usar",  // ttsReadyHere
    "Servidor encontrado: %@",  // ttsServerFoundFmt
    "voz del sistema para este idioma",  // ttsSystemOnlyLang
    "Escuchar",  // ttsPreview
    "Descargar (%@)",  // ttsDownloadFmt
    "Eliminar (%@)",  // ttsDeleteFmt
    "Cancelar",  // ttsCancel
    "Buscar de nuevo",  // ttsRescan
    "Buscando",  // ttsScanning
    "Modelo de voz",  // ttsModelRow
    "¿Descargar el modelo de voz %@ (%@)?",  // ttsConfirmFmt
    "Funciona solo en este Mac. Los avisos usan la voz del sistema hasta que esté listo.",  // ttsConfirmBody
    "Tarjetas de respuesta",  // agentAnswerCard
    "Cierre automático",  // agentAutoClose
    "Desactivado",  // agentAutoCloseOff
    "%@ min",  // agentMinutesFmt
    "Respuestas recientes",  // menuRecentAnswers
    "Copiar original",  // cardCopy
    "Contraer",  // cardCollapse
    "Expandir",  // cardExpand
    "Cerrar",  // cardClose
    "Silenciar los avisos de esta carpeta",  // cardMuteFolder
    "Reactivar los avisos de esta carpeta",  // cardUnmuteFolder
    "No se encontró Claude Code (el comando claude). Instálalo y vuelve a intentarlo.",  // agentClaudeNotFound
    "Falta el complemento que incluye Velmora. Reinstala Velmora.",  // agentPluginBundleMissing
    "Mueve Velmora a la carpeta Aplicaciones, ábrela de nuevo y luego conecta.",  // agentMoveToApplications
    "Habla para enviar",  // cardReplySpeak
    "Trabajando",  // cardReplyWorking
    "En reposo",  // cardReplyResting
    "Haz clic y habla para continuar esta sesión",  // cardReplyHint
    "Responder desde las tarjetas",  // agentCardReply
    "Espera de respuesta",  // agentCardReplyWait
    "Hecho",  // cardStateDone
    "Escuchando",  // cardStateListening
    "Enviado",  // cardStateSent
    "Texto de la tarjeta",  // agentCardText
    "Tema de la tarjeta",  // agentCardTheme
    "Automático",  // cardThemeAuto
    "Claro",  // cardThemeLight
    "Oscuro",  // cardThemeDark
    "Verde terminal",  // cardThemeTerminal
    "Solarized",  // cardThemeSolarized
    "Sistema",  // cardFontSystem
    "Monoespaciada (SF Mono)",  // cardFontMono
    "Interlineado %@",  // cardLineFmt
    "Opacidad del fondo",  // cardOpacity
    "Restablecer la posición de las tarjetas",  // cardResetPlacement
    "Escuchar al pasar el puntero",  // agentCardHoverListen
    "Enviando",  // cardStateSending
    "Añadir",  // cardStateAppend
    "Trabajando — se envía en el siguiente paso",  // cardAppendPending
    "Entregado",  // cardAppendDelivered
    "Mensajes nuevos",  // cardNewMessages
    "No se conoce el terminal de esta sesión: la respuesta vuelve por su hook Stop y el agente la lee como comentario del hook, no como tu petición.",  // cardReplyHookOnly
    "En reposo, así que no puede recibir tus palabras",  // cardRestingTip
    "Arrastra para mover",  // cardGripTip
    "Mensaje",  // cardInputPlaceholder
    "En reposo, así que no puede enviar",  // cardRestingCantSend
    "Recortes",  // cardScraps
    "Quitar adjunto",  // cardAttachRemove
    "Copiado",  // cardCopied
    "«%@» es demasiado grande para adjuntarlo (máximo 512 MB).",  // cardAttachTooLargeFmt
    "Poner en el cuadro de mensaje",  // cardHighlightToInput
    "Eliminar",  // cardHighlightRemove
    "Adjuntos recientes",  // cardRecentAttachments
    "Aún no hay recortes — arrastra sobre un texto para guardar uno",  // cardNoScraps
    "Suelta para adjuntar",  // cardDropToAttach
    "Suelta para añadir al mensaje",  // cardDropToInsert
    "Recordar recortes",  // agentScrapRemember
    "Borrar todo",  // agentScrapClearAll
    "Escrito en el terminal",  // cardSourceTerminal
    "Hablado",  // cardSourceVoice
    "No se pudo mostrar esta respuesta.",  // cardPageLoadFailed
    "Mostrar la tarjeta al escribir en el terminal",  // agentTerminalOpensCard
    "Responder justo después de los avisos",  // agentQuickReply
    "Entérate cuando Claude Code termine y sigue adelante por voz.",  // agentConnectPromptBody
    "Conectar",  // agentConnectPromptConnect
    "Más tarde",  // agentConnectPromptLater
    "Conectado. Se aplica a las sesiones de Claude Code que abras a partir de ahora.",  // agentConnectDone
    "complemento %@",  // agentPluginFmt
    "Actualizando",  // agentStatusUpdating
    "hace falta una sesión nueva",  // agentStatusNewSession
    "No se pudieron abrir los ajustes",  // settingsLinkFailedTitle
    "Este escritorio no tiene panel de ajustes para el micrófono. En los ajustes de sonido (o pavucontrol), comprueba que el micrófono está conectado, activado y sin silenciar.",  // settingsLinkMicrophoneHelp
    "Este escritorio no tiene panel de accesibilidad. Activa las tecnologías de asistencia en los ajustes del escritorio para que Velmora Qor pueda leer el campo de texto activo.",  // settingsLinkAccessibilityHelp
    "Este escritorio no tiene panel de ajustes de sonido. Elige el dispositivo de entrada en los ajustes de sonido o en pavucontrol y luego en el menú de Velmora Qor.",  // settingsLinkSoundInputHelp
    "Tienes la última versión",  // updateUpToDate
    "Velmora Qor %@ es la versión más reciente.",  // updateUpToDateBodyFmt
    "Velmora Qor %@ está disponible",  // updateFoundFmt
    "Tienes la versión %@. Instala la nueva versión desde donde obtuviste Velmora Qor.",  // updateFoundBodyFmt
    "Esta compilación no tiene fuente de actualizaciones",  // updateNoFeed
    "Esta compilación no busca actualizaciones. Obtén las nuevas versiones desde donde instalaste Velmora Qor.",  // updateNoFeedBody
    "No se pudo buscar actualizaciones",  // updateCheckFailed
    "Omitir esta versión",  // updateSkipVersion
    "Recordármelo más tarde",  // updateRemindLater
    "%@ no funcionó",  // cmdFailedFmt
    "Esta versión no puede descargar modelos de voz. La búsqueda encuentra un modelo que ya esté en este ordenador.",  // ttsNoDownloadNote
    "El modelo de voz %@ no se puede descargar en esta versión.",  // ttsNoDownloadFmt
    "Motor no listo: %@",  // statusEngineNotReadyFmt
    "No hay ningún servicio de llavero activo, así que las claves de API solo se guardan en memoria durante esta sesión. Vuelve a introducirlas tras reiniciar.",  // keysMemoryOnly
    "Las claves de API no se guardan",  // keysMemoryOnlyTitle
    "1 modelo cargado",  // loadModelsDoneOne
    "Tecla de pulsar para hablar: %@",  // pttKeyLabelFmt
    "Pulsar para hablar necesita un escritorio que ofrezca atajos globales.",  // pttNeedsGlobalShortcuts
    "%@ derecho",  // keyRightFmt
    "%@ izquierdo",  // keyLeftFmt
    "Esta versión no tiene reconocimiento de voz en el dispositivo (Whisper, Qwen3-ASR). Elige el motor en la nube.",  // engineNoOnDeviceRuntime
    "Las voces del sistema son de espeak-ng. Esta versión no tiene voces de mayor calidad que añadir.",  // agentVoiceGetHintLinux
    "Encontradas en este ordenador",  // ttsGroupFoundLinux
    "Funciona solo en este ordenador. Los avisos usan la voz del sistema hasta que esté listo.",  // ttsConfirmBodyLinux
    "Abrir el navegador web",  // cmdOpenBrowserLinux
    "Abrir el editor de texto",  // cmdOpenTextEditorLinux
    "El micrófono se cortó mientras hablabas: vuelve a decirlo.",  // takeLostMicInterrupted
    "No se pudo conectar con el servidor en la nube (%@)",  // errCloudUnreachableFmt
    "El servidor redirigió a %@, que no está permitido",  // errCloudRedirectRefusedFmt
    "Dictado perdido: %@",  // statusTakeFailedFmt
    "No se pudo transcribir un dictado",  // takeFailedTitle
    "El dictado necesita un servidor de transcripción",  // firstStartCloudTitle
    "Esta versión no tiene reconocedor en el dispositivo: transcribe en un servidor compatible con OpenAI (cualquiera, también uno local). Introduce la dirección del servidor y una clave de API en Ajustes → Nube.",  // firstStartCloudBody
    "Abrir ajustes de la nube",  // btnOpenCloudSettings
    "Ahora no",  // btnNotNow
    "El servidor respondió con una página web, no con una transcripción",  // errCloudWebPage
    "El servidor en la nube cerró la conexión sin responder",  // errCloudConnectionClosed
    "⚠️ El escritorio no permitió escribir (vuelve a dictar o haz clic aquí, y permítelo cuando el escritorio pregunte)",  // warnTypingConsent
    "Descargando %@: %@ de %@",  // whisperDownloadingFmt
    "No hay modelo Whisper: no se puede acceder al hub de modelos y no hay ninguno guardado. Copia %@ en una carpeta nueva dentro de %@ y vuelve a elegir Whisper.",  // whisperNoModelFmt
    "Este procesador no tiene AVX2, que el reconocedor local necesita. Elige el motor en la nube.",  // whisperCpuUnsupported
    "Modelo Whisper: %@",  // whisperDownloadFailedFmt
    "El dictado funciona en este ordenador",  // firstStartWhisperTitle
    "El modelo Whisper %@ (%@) se descarga una sola vez del hub de modelos en %@. El dictado empieza en cuanto se carga; el menú muestra el progreso. Para transcribir en un servidor, elige Nube en Motor.",  // firstStartWhisperBodyFmt
    "Más palabras de las que caben en el tiempo hablado",  // takeDroppedSpeechRate
});

}  // namespace qor
