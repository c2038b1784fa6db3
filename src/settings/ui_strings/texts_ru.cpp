// Russian interface texts ("ru"): one text per key, in the order of lkey_list.inc.
// Placeholders ("%@", "%d", "%.6f", "%%") match the English text of the same key, in the same order.
#include "settings/ui_strings/ui_texts.h"

namespace qor {

constexpr std::array<std::string_view, kLKeyCount> kUITexts_ru = uiTextsOfEveryKey({
    "Движок",  // menuEngine
    "Язык",  // menuLanguage
    "Микрофон",  // menuMicSelect
    "Чувствительность микрофона",  // menuMicSensitivity
    "Проверить микрофон",  // menuMicTest
    "Системный вывод",  // menuSystemOutput
    "Скорость отклика",  // menuResponseSpeed
    "Автоввод",  // menuAutoEnter
    "Способ ввода",  // menuInputMode
    "Запуск ввода",  // menuInputTrigger
    "Настройки слова вызова…",  // menuCallwordSettings
    "Пользовательский словарь…",  // menuUserDictionary
    "Словарь терминов…",  // menuVocab
    "Открывать при входе",  // menuLaunchAtLogin
    "Недавние фразы",  // menuRecentPhrases
    "Проверить обновления…",  // menuCheckUpdates
    "Выйти",  // menuQuit
    "(нет)",  // menuNone
    "Лаборатория",  // menuLabs
    "Экспериментальные функции — могут измениться без предупреждения",  // menuLabsNotice
    "Скорость в реальном времени",  // menuSpeedPreset
    "Стабильная (по умолчанию)",  // rtSpeedStable
    "Быстрая",  // rtSpeedFast
    "Максимальная (больше нагрев/расход батареи)",  // rtSpeedMax
    "⬆️ Новая версия %@ — Обновить сейчас",  // updateAvailableFmt
    "Клавиша «нажми и говори»: %@…",  // menuButtonKeyFmt
    "Командное слово: %@",  // menuWakeWordFmt
    "Целиком (по умолчанию)",  // inputBatch
    "В реальном времени (бета)",  // inputRealtimeBeta
    "Всегда включено",  // triggerAlways
    "Нажми и говори",  // triggerButton
    "Слово вызова",  // triggerCallword
    "Быстро (1 с) — живо",  // speedFast
    "Средне (2 с)",  // speedMedium
    "Медленно (3 с) — для неспешной речи",  // speedSlow
    "Выкл.",  // enterOff
    "Сразу",  // enterImmediate
    "%@ с",  // secondsFmt
    "Автоввод в «%@»",  // enterAppFmt
    "Своя…",  // enterCustom
    "Своя… (%@)",  // enterCustomFmt
    "Своя задержка автоввода",  // enterCustomTitle
    "Введите задержку от 0.0 до 10.0 секунды (можно с дробной частью, например 1.5).",  // enterCustomBody
    "Введите число от 0.0 до 10.0 секунды.",  // errEnterRange
    "Загрузка модели…",  // statusLoading
    "Ожидание",  // statusIdle
    "Слушаю…",  // statusListening
    "Обработка…",  // statusProcessing
    "⏳ Загрузка модели %d%%…",  // statusLoadingPctFmt
    "Сеанс ввода активен (слово вызова)",  // statusSessionActive
    "🎧 Переключение микрофона…",  // statusDeviceSwitching
    "⏳ Догоняю…",  // statusCatchingUp
    "⚠️ Нужно разрешение на доступ к микрофону",  // warnMicPermission
    "⚠️ Нужно разрешение универсального доступа (нажмите, чтобы открыть Настройки)",  // warnAccessibility
    "⚠️ Микрофон молчит — проверьте устройство ввода",  // warnSilence
    "⚠️ Не удалось подключиться к микрофону",  // warnAudioFailure
    "⚠️ Закреплённый микрофон молчит → используется %@",  // warnPinnedFallbackFmt
    "Настроим разрешения",  // permTitle
    "Как защищается ваша конфиденциальность",  // permPrivacyLink
    "Микрофон",  // permMicTitle
    "Нужен, чтобы слышать ваш голос и превращать его в текст.",  // permMicDesc
    "Универсальный доступ",  // permAxTitle
    "Нужен, чтобы вводить распознанный текст в любое приложение.",  // permAxDesc
    "Разрешено",  // permAllowed
    "Разрешить",  // permAllow
    "Продолжить",  // permContinue
    "Разрешения…",  // permMenuItem
    "Для этого языка точнее движок Whisper",  // engineHintTitle
    "Для этого языка движок Whisper обычно распознаёт речь точнее, чем Qwen3. Вернуться можно в любой момент.",  // engineHintBody
    "Перейти на Whisper",  // engineHintSwitch
    "Оставить Qwen3",  // engineHintKeep
    "Авто",  // sensAuto
    "Низкая (1x) — вблизи",  // sensLow
    "Средняя (3x)",  // sensMedium
    "Высокая (5x)",  // sensHigh
    "Очень высокая (10x) — издалека",  // sensVeryHigh
    "OK",  // btnOK
    "Отменить",  // btnCancel
    "Сохранить",  // btnSave
    "Применить",  // btnApply
    "Использовать",  // btnUse
    "Закрыть",  // btnClose
    "Системный по умолчанию",  // micSystemDefault
    "🔄 Обновить",  // micRefresh
    "Результат проверки микрофона",  // micTestResult
    "Уровень RMS: %.6f\nРекомендуемая чувствительность: %@",  // micTestResultBodyFmt
    "Проверка микрофона не удалась",  // micTestFailed
    "Проверьте микрофон.",  // micTestFailedBody
    "Командное слово",  // wakeTitle
    "Произнесите это слово перед голосовой командой, например: «Компьютер, громче».",  // wakeBody
    "Компьютер",  // wakeDefaultPlaceholder
    "Не удаётся сохранить",  // wakeCantSave
    "Командное слово должно содержать хотя бы 1 символ.",  // wakeCantSaveBody
    "Пользовательский словарь",  // dictTitle
    "Замены, применяемые после диктовки. По одной в строке:  неверно -> верно",  // dictBody
    "Копировать",  // menuRecentCopy
    "Создать правило замены…",  // menuRecentMakeRule
    "Создать правило замены",  // dictRuleTitle
    "Введите неверное и верное написание. В верхнем поле оставьте только ошибочную часть.",  // dictRuleBody
    "Неверное написание",  // dictRuleFromPlaceholder
    "Верное написание",  // dictRuleToPlaceholder
    "Слишком длинные правила редко срабатывают. Оставьте только ошибочную часть.",  // dictRuleTooLong
    "📖 %@ → %@",  // dictVoiceAddedFmt
    "⚠️ Слишком коротко для добавления (от 2 символов)",  // dictVoiceTooShort
    "⚠️ Слишком длинно для добавления",  // dictVoiceTooLong
    "⚠️ Нет текста для замены, не добавлено",  // dictVoiceEmptyTo
    "Словарь терминов",  // vocabTitle
    "Термины — имена собственные и специальные слова, которые помогают распознаванию. По одному слову или имени в строке.",  // vocabHint
    "Замены — исправляют неверное написание. По одной в строке:  неверно -> верно",  // replHint
    "Слишком много терминов может снизить точность. Лучше не больше 30.",  // vocabTooMany
    "# Слова, которые приложение часто слышит неправильно, — по одному в строке.\n# Строки, начинающиеся с #, не учитываются. Примеры:\n# Velmora\n# Kubernetes\n# д-р Нгуен",  // vocabExample
    "# Формат:  неверно -> верно   (по одной в строке)\n# Применяется автоматически после диктовки. Примеры:\n# вел мо ра -> Velmora\n# q1 -> Qwen",  // replExample
    "Этот движок не использует подсказки из словаря при распознавании. Замены по-прежнему работают.",  // vocabHintUnsupported
    "Клавиша «нажми и говори»",  // pttTitle
    "Нажмите нужную клавишу. Один модификатор (правая ⌘, правая ⌥, Fn…) или модификатор+клавиша (например, ⌥Пробел).\nОбычная клавиша без модификатора не подходит (мешает набору текста).\n\nСейчас: %@",  // pttBodyFmt
    "⌨︎ Жду… нажмите клавишу",  // pttWaiting
    "Выбрано: %@",  // pttSelectedFmt
    "Обычная клавиша без модификатора не допускается — нажмите её вместе с модификатором",  // pttPlainKeyBlocked
    "Сочетание занято системой — нажмите другую клавишу",  // pttReservedBlocked
    "По умолчанию (правая ⌘)",  // pttDefaultRightCmd
    "Настройки слова вызова",  // callTitle
    "Скажите слово начала, чтобы начать ввод, и слово окончания, чтобы закончить. Ввод также прекращается после паузы тишины.",  // callBody
    "Слово начала",  // callStartLabel
    "Остановка после тишины (с)",  // callStopTimeoutLabel
    "Облако (мой ключ API)",  // cloudTitle
    "Если включить, ваш звук отправляется выбранному провайдеру (например, OpenAI, Groq). Расходы на API — за ваш счёт.\n\nКлюч API хранится только в связке ключей этого Mac и никогда не отправляется в Velmora (сервера нет). Звук идёт напрямую к выбранному провайдеру.",  // cloudConsentBody
    "Ключ API",  // cloudKeyLabel
    "Сохранённый ключ остаётся — введите новый, чтобы заменить его (sk-...)",  // cloudKeyKeep
    "sk-...",  // cloudKeyPlaceholder
    "URL сервера (совместимый с OpenAI — нужен https, http только для локального сервера)",  // cloudURLLabel
    "Модель",  // cloudModelLabel
    "Удалить ключ · Выключить",  // cloudDeleteDisable
    "Проверьте URL сервера",  // cloudURLInvalidTitle
    "URL недействителен.",  // cloudURLInvalidBody
    "Не удалось сохранить ключ",  // cloudKeySaveFailTitle
    "Не удалось сохранить в связку ключей. Попробуйте ещё раз.",  // cloudKeySaveFailBody
    "Ключ содержит управляющие символы (например, перевод строки или табуляцию). Вставьте только сам ключ.",  // cloudKeyControlCharsBody
    "Введите ключ API",  // cloudKeyNeededTitle
    "Для облачной транскрипции нужен ключ API провайдера.",  // cloudKeyNeededBody
    "Неверный формат URL",  // errURLMalformed
    "В поле URL сервера введите только адрес. Ключ укажите в поле «Ключ API».",  // errURLQueryUserinfo
    "В целях безопасности разрешён только https (кроме локальных серверов)",  // errHTTPSOnly
    "Ключ API не задан",  // errNoKey
    "Неверный URL сервера",  // errServerURLBad
    "Ключ недействителен",  // errUnauthorized
    "Облачная транскрипция не удалась (HTTP %d)",  // errHTTPFmt
    "Облако вернуло пустой ответ",  // errEmptyResponse
    "Громче",  // cmdVolUp
    "Тише",  // cmdVolDown
    "Выключить звук",  // cmdMute
    "Задать громкость",  // cmdVolSet
    "Громкость %@",  // cmdVolSetArgFmt
    "Ярче",  // cmdBrightUp
    "Темнее",  // cmdBrightDown
    "Снимок экрана",  // cmdScreenshot
    "Снимок области",  // cmdScreenshotRegion
    "Открыть Finder",  // cmdFinderOpen
    "Новая папка",  // cmdNewFolder
    "Заблокировать экран",  // cmdLockScreen
    "Переключить тёмный режим",  // cmdDarkMode
    "Открыть Siri",  // cmdSiri
    "Запустить быструю команду",  // cmdShortcutRun
    "Быстрая команда: %@",  // cmdShortcutRunArgFmt
    "Сохранено: %@",  // cmdNavRegisterArgFmt
    "Перейти к %@",  // cmdNavGotoArgFmt
    "Открыть приложение",  // cmdAppLaunch
    "Открыть %@",  // cmdAppLaunchArgFmt
    "Закрыть приложение",  // cmdAppQuit
    "Закрыть %@",  // cmdAppQuitArgFmt
    "Переключить приложение",  // cmdAppSwitch
    "Переключиться на %@",  // cmdAppSwitchArgFmt
    "Голосовая команда",  // notifCommandTitle
    "После диктовки был ввод с клавиатуры, поэтому команда не выполнена. Услышано: «%@»",  // commandNotRunFmt
    "Настройки…",  // settingsMenuItem
    "Настройки Velmora",  // settingsTitle
    "Основные",  // tabGeneral
    "Ввод",  // tabInput
    "Словарь и замены",  // tabVocab
    "Облако",  // tabCloud
    "ИИ-шлифовка",  // tabPolish
    "Разрешения",  // tabPermissions
    "Исключённые приложения",  // tabExcluded
    "[Лаборатория] %@",  // labsTabPrefixFmt
    "Движок, язык, запуск и обновления.",  // settingsDescGeneral
    "Как Velmora слушает, вводит текст и использует микрофон.",  // settingsDescInput
    "Научите Velmora именам и терминам и исправьте слова, в которых она часто ошибается.",  // settingsDescVocab
    "Доступ, который нужен Velmora, чтобы слышать вас и печатать за вас.",  // settingsDescPermissions
    "Транскрипция на сервере, совместимом с OpenAI, с вашим собственным ключом API.",  // settingsDescCloud
    "Пусть модель ИИ приведёт итоговый текст в порядок перед вводом.",  // settingsDescPolish
    "Приложения, в которые продиктованный текст никогда не вводится.",  // settingsDescExcluded
    "Переход к сохранённым окнам и вкладкам голосом.",  // settingsDescNav
    "Распознавание",  // settingsGroupRecognition
    "Приложение",  // settingsGroupApp
    "Прослушивание",  // settingsGroupListening
    "Ввод текста",  // settingsGroupTyping
    "Микрофон",  // settingsGroupMic
    "Язык приложения",  // settingsAppLanguage
    "Как в системе (%@)",  // settingsFollowsSystemFmt
    "Командное слово",  // settingsWakeLabel
    "Слово окончания",  // settingsStopWord
    "Записать клавишу…",  // settingsRecordKey
    "О программе",  // settingsGroupAbout
    "Версия",  // settingsVersion
    "О Velmora…",  // settingsAboutButton
    "Сохранять голосовые данные локально",  // settingsVoiceArchive
    "Пауза тишины (с)",  // settingsCallTimeout
    "Живой предпросмотр",  // settingsLivePreview
    "Положение",  // settingsPreviewPosition
    "Размер текста",  // settingsPreviewFontSize
    "Внизу экрана",  // previewPosScreenBottom
    "Вверху экрана",  // previewPosScreenTop
    "Внизу окна",  // previewPosWindowBottom
    "Под курсором",  // previewPosCaret
    "Маленький",  // previewSizeSmall
    "Средний",  // previewSizeMedium
    "Большой",  // previewSizeLarge
    "Очень большой",  // previewSizeXLarge
    "Так это выглядит",  // previewSample
    "Предпросмотр",  // settingsGroupPreview
    "Контраст текста",  // settingsPreviewContrast
    "Непрозрачность стекла",  // settingsPreviewOpacity
    "Обводка",  // previewContrastOutline
    "Полоса",  // previewContrastBand
    "Нет",  // previewContrastPlain
    "Прозрачное",  // previewOpacityClear
    "Лёгкое",  // previewOpacityLight
    "Среднее",  // previewOpacityMedium
    "Сильное",  // previewOpacityStrong
    "Дисплей",  // settingsPreviewScreen
    "Экран с указателем",  // previewScreenAuto
    "Основной дисплей",  // previewScreenPrimary
    "Состояние",  // settingsStatus
    "Используется облачный движок",  // settingsCloudActive
    "Не используется",  // settingsCloudInactive
    "Аудиоустройства",  // settingsAudioAdvanced
    "Устройство ввода",  // settingsInputDevice
    "Запасной вход (если первый молчит)",  // settingsInputFallback
    "1-й выбор",  // micPrimary
    "2-й выбор (если 1-й не работает)",  // micBackup
    "Нет (системный по умолчанию)",  // micBackupNone
    "Поменять 1-й ↔ 2-й",  // micSwap
    "Сейчас используется: %@",  // micInUseFmt
    "Устройство вывода",  // settingsOutputDevice
    "Относится только к звуковым эффектам Velmora, а не к системному выводу.",  // settingsOutputDeviceHint
    "Исключённые приложения",  // excludedTitle
    "Когда одно из этих приложений на переднем плане, диктовка не вводится — так ваша речь не попадёт в чужое окно. Голосовые команды продолжают работать.",  // excludedHint
    "Добавить приложение…",  // excludedAdd
    "Удалить",  // excludedRemove
    "Приложения не добавлены",  // excludedEmpty
    "Диктовка приостановлена (исключённое приложение)",  // excludedPaused
    "Навигация",  // tabNav
    "Скажите «сохрани это окно как <имя>», чтобы запомнить текущее окно, а затем «перейди к <имя>», чтобы вернуться к нему голосом. Работает с окнами приложений.",  // navHint
    "Целей пока нет",  // navEmpty
    "Удалить",  // navRemove
    "Приложение",  // navKindApp
    "Окно",  // navKindWindow
    "Вкладка терминала",  // navKindTab
    "Окно tmux (необязательно)",  // navTmuxPlaceholder
    "Переход к чатам KakaoTalk (экспериментально)",  // navKakaoToggle
    "Экспериментально: поведение может измениться с обновлениями KakaoTalk.",  // navKakaoInfo
    "%@ — продолжайте говорить, чтобы печатать",  // cmdKakaoOpenArgFmt
    "Изменить…",  // navEditRow
    "Добавить",  // navAddButton
    "Изменить цель",  // navEditTitle
    "Добавить цель",  // navAddTitle
    "Имя",  // navFieldName
    "Тип",  // navFieldKind
    "Приложение",  // navFieldApp
    "Заголовок окна",  // navFieldParamWindow
    "Заголовок вкладки",  // navFieldParamTab
    "Окно tmux",  // navFieldTmux
    "Ввести вручную…",  // navManualBundle
    "Bundle ID",  // navManualBundlePlaceholder
    "Захватить заново из текущего окна",  // navCapture
    "Нажмите на окно, к которому нужно переходить… %d",  // navCaptureCountdownFmt
    "Захват завершён",  // navCaptureDone
    "Захват не удался",  // navCaptureFail
    "Другая цель уже называется «%@».",  // navNameTakenFmt
    "Использовать ИИ-шлифовку",  // polishEnable
    "Итоговая расшифровка отправляется с вашим собственным ключом API напрямую провайдеру (без посредничества с нашей стороны) и шлифуется перед вводом. При ошибке вводится исходный текст как есть. Ключ хранится только в связке ключей.",  // polishConsentBody
    "Выключено при вводе в реальном времени (текст уже вводится на лету)",  // polishRealtimeNotice
    "Грамматика",  // polishPresetGrammar
    "Оформление",  // polishPresetFormat
    "Перевести на английский",  // polishPresetTranslate
    "Свой",  // polishPresetCustom
    "Свой промпт",  // polishCustomLabel
    "напр. Перепиши как вежливое деловое письмо",  // polishCustomPlaceholder
    "Используется ключ облачной транскрипции",  // polishKeyFallback
    "Загрузить модели",  // loadModels
    "Загрузка…",  // loadModelsLoading
    "Не удалось загрузить модели: %@",  // loadModelsFailFmt
    "Модели не найдены",  // loadModelsEmpty
    "Загружено моделей: %d",  // loadModelsDoneFmt
    "HTTP %d",  // loadModelsHTTPFmt
    "Ошибка сети",  // loadModelsNetwork
    "Во время диктовки на передний план вышло другое приложение: остальное скопировано в буфер обмена.",  // typingTargetChanged
    "Если включить, ваш звук отправляется выбранному провайдеру (например, OpenAI, Groq). Расходы на API — за ваш счёт.\n\nКлюч API хранится только в связке ключей этого компьютера (Secret Service) и никогда не отправляется в Velmora (сервера нет). Звук идёт напрямую к выбранному провайдеру.",  // cloudConsentBodyLinux
    "Итоговая расшифровка отправляется с вашим собственным ключом API напрямую провайдеру (без посредничества с нашей стороны) и шлифуется перед вводом. При ошибке вводится исходный текст как есть. Ключ хранится только в связке ключей (Secret Service).",  // polishConsentBodyLinux
    "Не удалось сохранить в связку ключей. Попробуйте ещё раз.",  // cloudKeySaveFailBodyLinux
    "Нажмите нужную клавишу. Один модификатор (правый Super, правый Alt, правый Ctrl…) или модификатор+клавиша (например, Alt+Пробел).\nОбычная клавиша без модификатора не подходит (мешает набору текста).\n\nСейчас: %@",  // pttBodyLinuxFmt
    "По умолчанию (%@)",  // pttDefaultKeyFmt
    "Super",  // keySuper
    "Alt",  // keyAlt
    "Ctrl",  // keyCtrl
    "Shift",  // keyShift
    "%@ завершил работу. %@",  // agentDoneFmt
    "%@ требует вашего внимания.",  // agentNeedsInputFmt
    "%@ просит разрешения: %@. Разрешить?",  // agentPermAskFmt
    "Разрешено.",  // agentPermAllowed
    "Отклонено.",  // agentPermDenied
    "Нет чёткого ответа. Проверьте терминал.",  // agentPermNoAnswer
    "Codex завершил работу. %@",  // codexDoneFmt
    "Отправлено в Codex.",  // codexSent
    "Codex не установлен. Сначала установите Codex CLI.",  // codexNotFound
    "Задача Codex не выполнена.",  // codexFailed
    "Что должен сделать Codex?",  // codexEmptyTask
    "Жду вашего устного ответа",  // agentWaitingTooltip
    "Агенты",  // tabAgent
    "Узнавайте, когда агенты программирования закончили, и отвечайте им голосом.",  // settingsDescAgent
    "Пульт агентов",  // agentEnable
    "Зачитывать завершённые задачи",  // agentAnnounce
    "Разрешать или запрещать голосом",  // agentVoicePermission
    "Ожидание ответа",  // agentPermTimeout
    "Подключить к Claude Code",  // agentConnectClaude
    "Отключить",  // agentDisconnectClaude
    "Подключено",  // agentStatusConnected
    "Не подключено",  // agentStatusNotConnected
    "Не удалось обновить настройки Claude Code: %@",  // agentConnectFailFmt
    "Хуки подключены, но голосовые инструменты (MCP) не удалось зарегистрировать: команда claude не найдена.",  // agentMcpFailed
    "Голосовая команда «Codex, …»",  // agentCodexEnable
    "Папка Codex",  // agentCodexFolder
    "Выбрать…",  // agentChooseFolder
    "Голос уведомлений",  // agentVoice
    "Автоматически (лучший голос)",  // agentVoiceAuto
    "Премиум",  // agentVoicePremium
    "Улучшенный",  // agentVoiceEnhanced
    "Бесплатные качественные голоса: Системные настройки > Универсальный доступ > Устный контент",  // agentVoiceGetHint
    "Я буду читать ваши уведомления этим голосом.",  // agentVoiceSample
    "Фраза о завершении",  // agentDonePhrase
    "Фраза о внимании",  // agentNeedsPhrase
    "По умолчанию",  // agentPhraseReset
    "{project} имя проекта · {result} результат · {request} запрос. Пусто = по умолчанию.",  // agentPhraseHint
    "Устная сводка",  // agentSumStyle
    "Вывод в одну строку",  // agentSumOneLine
    "Вывод + что мне сделать",  // agentSumActions
    "Два-три предложения",  // agentSumBrief
    "Написать свою",  // agentSumCustom
    "Инструкция для сводки",  // agentSumCustomRow
    "напр. Скажи, прошли ли тесты, затем следующий шаг",  // agentSumCustomPlaceholder
    "Длина",  // agentSumLength
    "Короткая",  // agentSumShort
    "Средняя",  // agentSumNormal
    "Длинная",  // agentSumLong
    "Сначала называть проект",  // agentSumProjectFirst
    "Инструкция для сеанса",  // agentSumPreview
    "Найдены на этом Mac",  // ttsGroupFound
    "Системные голоса",  // ttsGroupSystem
    "Голоса для загрузки",  // ttsGroupModels
    "Женский %@",  // ttsFemaleFmt
    "Мужской %@",  // ttsMaleFmt
    "высокое качество",  // ttsHighQuality
    "загрузка %@",  // ttsDownloadingFmt
    "ошибка",  // ttsFailed
    "готов к работе",  // ttsReadyHere
    "Найден сервер: %@",  // ttsServerFoundFmt
    "системный голос для этого языка",  // ttsSystemOnlyLang
    "Прослушать",  // ttsPreview
    "Загрузить (%@)",  // ttsDownloadFmt
    "Удалить (%@)",  // ttsDeleteFmt
    "Отменить",  // ttsCancel
    "Искать снова",  // ttsRescan
    "Поиск",  // ttsScanning
    "Голосовая модель",  // ttsModelRow
    "Загрузить голосовую модель %@ (%@)?",  // ttsConfirmFmt
    "Она работает только на этом Mac. Пока она не готова, уведомления звучат системным голосом.",  // ttsConfirmBody
    "Карточки ответов",  // agentAnswerCard
    "Автозакрытие",  // agentAutoClose
    "Выкл.",  // agentAutoCloseOff
    "%@ мин",  // agentMinutesFmt
    "Недавние ответы",  // menuRecentAnswers
    "Копировать оригинал",  // cardCopy
    "Свернуть",  // cardCollapse
    "Развернуть",  // cardExpand
    "Закрыть",  // cardClose
    "Отключить оповещения этой папки",  // cardMuteFolder
    "Снова включить оповещения этой папки",  // cardUnmuteFolder
    "Claude Code (команда claude) не найден. Установите его и попробуйте снова.",  // agentClaudeNotFound
    "Плагин внутри Velmora отсутствует. Переустановите Velmora.",  // agentPluginBundleMissing
    "Переместите Velmora в папку «Программы», откройте её снова и подключитесь.",  // agentMoveToApplications
    "Говорите, чтобы отправить",  // cardReplySpeak
    "Работает",  // cardReplyWorking
    "Отдыхает",  // cardReplyResting
    "Нажмите и говорите, чтобы продолжить этот сеанс",  // cardReplyHint
    "Ответ из карточек",  // agentCardReply
    "Ожидание ответа",  // agentCardReplyWait
    "Готово",  // cardStateDone
    "Слушаю",  // cardStateListening
    "Отправлено",  // cardStateSent
    "Текст карточки",  // agentCardText
    "Тема карточки",  // agentCardTheme
    "Авто",  // cardThemeAuto
    "Светлая",  // cardThemeLight
    "Тёмная",  // cardThemeDark
    "Зелёный терминал",  // cardThemeTerminal
    "Solarized",  // cardThemeSolarized
    "Системный",  // cardFontSystem
    "Моноширинный (SF Mono)",  // cardFontMono
    "Строка %@",  // cardLineFmt
    "Непрозрачность фона",  // cardOpacity
    "Сбросить положение карточки",  // cardResetPlacement
    "Слушать при наведении",  // agentCardHoverListen
    "Отправка",  // cardStateSending
    "Добавить",  // cardStateAppend
    "Работает — отправит на следующем шаге",  // cardAppendPending
    "Доставлено",  // cardAppendDelivered
    "Новые сообщения",  // cardNewMessages
    "Терминал этого сеанса неизвестен: ответ вернётся через его хук Stop, и агент прочтёт его как отзыв хука, а не как ваш запрос.",  // cardReplyHookOnly
    "Отдыхает, поэтому не может принять ваши слова",  // cardRestingTip
    "Перетащите, чтобы переместить",  // cardGripTip
    "Сообщение",  // cardInputPlaceholder
    "Отдыхает, поэтому не может отправить",  // cardRestingCantSend
    "Фрагменты",  // cardScraps
    "Удалить вложение",  // cardAttachRemove
    "Скопировано",  // cardCopied
    "«%@» слишком большой для вложения (не больше 512 МБ).",  // cardAttachTooLargeFmt
    "Вставить в поле сообщения",  // cardHighlightToInput
    "Удалить",  // cardHighlightRemove
    "Недавние вложения",  // cardRecentAttachments
    "Фрагментов пока нет — выделите текст, чтобы сохранить его",  // cardNoScraps
    "Отпустите, чтобы вложить",  // cardDropToAttach
    "Отпустите, чтобы добавить в сообщение",  // cardDropToInsert
    "Запоминать фрагменты",  // agentScrapRemember
    "Очистить всё",  // agentScrapClearAll
    "Набрано в терминале",  // cardSourceTerminal
    "Сказано голосом",  // cardSourceVoice
    "Не удалось показать этот ответ.",  // cardPageLoadFailed
    "Показывать карточку для ввода в терминале",  // agentTerminalOpensCard
    "Отвечать сразу после оповещений",  // agentQuickReply
    "Узнавайте, когда Claude Code закончит, и продолжайте работу голосом.",  // agentConnectPromptBody
    "Подключить",  // agentConnectPromptConnect
    "Позже",  // agentConnectPromptLater
    "Подключено. Действует для сеансов Claude Code, которые вы откроете с этого момента.",  // agentConnectDone
    "плагин %@",  // agentPluginFmt
    "Обновление",  // agentStatusUpdating
    "нужен новый сеанс",  // agentStatusNewSession
    "Не удалось открыть настройки",  // settingsLinkFailedTitle
    "На этом рабочем столе нет панели настроек микрофона. В настройках звука (или в pavucontrol) проверьте, что микрофон подключён, включён и не выключен.",  // settingsLinkMicrophoneHelp
    "На этом рабочем столе нет панели специальных возможностей. Включите вспомогательные технологии в настройках, чтобы Velmora Qor мог читать активное текстовое поле.",  // settingsLinkAccessibilityHelp
    "На этом рабочем столе нет панели настроек звука. Выберите устройство ввода в настройках звука или в pavucontrol, а затем в меню Velmora Qor.",  // settingsLinkSoundInputHelp
    "Установлена последняя версия",  // updateUpToDate
    "Velmora Qor %@ — последняя доступная версия.",  // updateUpToDateBodyFmt
    "Доступна версия Velmora Qor %@",  // updateFoundFmt
    "У вас версия %@. Установите новую версию оттуда, откуда вы получили Velmora Qor.",  // updateFoundBodyFmt
    "Для этой сборки не задан источник обновлений",  // updateNoFeed
    "Эта сборка не проверяет обновления. Новые версии берите там, откуда установили Velmora Qor.",  // updateNoFeedBody
    "Не удалось проверить обновления",  // updateCheckFailed
    "Пропустить эту версию",  // updateSkipVersion
    "Напомнить позже",  // updateRemindLater
    "%@ не сработало",  // cmdFailedFmt
    "Эта сборка не может загружать голосовые модели. Поиск найдёт модель, которая уже есть на этом компьютере.",  // ttsNoDownloadNote
    "Голосовую модель %@ нельзя загрузить в этой сборке.",  // ttsNoDownloadFmt
    "Движок не готов: %@",  // statusEngineNotReadyFmt
    "Служба связки ключей не запущена, поэтому ключи API хранятся в памяти только до конца этого сеанса. После перезапуска введите их снова.",  // keysMemoryOnly
    "Ключи API не сохраняются",  // keysMemoryOnlyTitle
    "Загружена 1 модель",  // loadModelsDoneOne
    "Клавиша «нажми и говори»: %@",  // pttKeyLabelFmt
    "Для режима «Нажми и говори» нужен рабочий стол с глобальными сочетаниями клавиш.",  // pttNeedsGlobalShortcuts
    "Правый %@",  // keyRightFmt
    "Левый %@",  // keyLeftFmt
    "В этой сборке нет распознавания речи на устройстве (Whisper, Qwen3-ASR). Выберите облачный движок.",  // engineNoOnDeviceRuntime
    "Системные голоса — от espeak-ng. В этой сборке нет более качественных голосов для добавления.",  // agentVoiceGetHintLinux
    "Найдены на этом компьютере",  // ttsGroupFoundLinux
    "Она работает только на этом компьютере. Пока она не готова, уведомления звучат системным голосом.",  // ttsConfirmBodyLinux
    "Открыть веб-браузер",  // cmdOpenBrowserLinux
    "Открыть текстовый редактор",  // cmdOpenTextEditorLinux
    "Микрофон отключился, пока вы говорили, — повторите, пожалуйста.",  // takeLostMicInterrupted
    "Не удалось связаться с облачным сервером (%@)",  // errCloudUnreachableFmt
    "Сервер перенаправил на %@, это не разрешено",  // errCloudRedirectRefusedFmt
    "Диктовка потеряна: %@",  // statusTakeFailedFmt
    "Не удалось распознать диктовку",  // takeFailedTitle
    "Для диктовки нужен сервер распознавания",  // firstStartCloudTitle
    "В этой сборке нет распознавания на устройстве: речь распознаётся на сервере, совместимом с OpenAI (любом, в том числе локальном). Введите адрес сервера и API-ключ в Настройки → Облако.",  // firstStartCloudBody
    "Открыть настройки облака",  // btnOpenCloudSettings
    "Не сейчас",  // btnNotNow
    "Сервер ответил веб-страницей, а не расшифровкой",  // errCloudWebPage
    "Облачный сервер закрыл соединение, не ответив",  // errCloudConnectionClosed
    "⚠️ Рабочий стол не разрешил ввод (продиктуйте снова или нажмите здесь и разрешите, когда рабочий стол спросит)",  // warnTypingConsent
    "Загрузка %@: %@ из %@",  // whisperDownloadingFmt
    "Нет модели Whisper: хаб моделей недоступен, и сохранённой модели нет. Скопируйте %@ в новую папку внутри %@ и снова выберите Whisper.",  // whisperNoModelFmt
    "У этого процессора нет AVX2, который нужен локальному распознаванию. Выберите облачный движок.",  // whisperCpuUnsupported
    "Модель Whisper: %@",  // whisperDownloadFailedFmt
    "Диктовка работает на этом компьютере",  // firstStartWhisperTitle
    "Модель Whisper %@ (%@) один раз загружается из хаба моделей в %@. Диктовка начнётся, как только она загрузится; ход загрузки виден в меню. Чтобы распознавать на сервере, выберите «Облако» в разделе «Движок».",  // firstStartWhisperBodyFmt
    "Слов больше, чем можно сказать за это время",  // takeDroppedSpeechRate
});

}  // namespace qor
