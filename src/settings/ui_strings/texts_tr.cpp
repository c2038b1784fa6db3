// Turkish interface texts ("tr"): one text per key, in the order of lkey_list.inc.
// Placeholders ("%@", "%d", "%.6f", "%%") match the English text of the same key, in the same order.
#include "settings/ui_strings/ui_texts.h"

namespace qor {

constexpr std::array<std::string_view, kLKeyCount> kUITexts_tr = uiTextsOfEveryKey({
    "Motor",  // menuEngine
    "Dil",  // menuLanguage
    "Mikrofon",  // menuMicSelect
    "Mikrofon Hassasiyeti",  // menuMicSensitivity
    "Mikrofonu Test Et",  // menuMicTest
    "Sistem Çıkışı",  // menuSystemOutput
    "Yanıt Hızı",  // menuResponseSpeed
    "Otomatik Enter",  // menuAutoEnter
    "Giriş Yöntemi",  // menuInputMode
    "Giriş Tetikleyicisi",  // menuInputTrigger
    "Çağrı Sözcüğü Ayarları…",  // menuCallwordSettings
    "Kullanıcı Sözlüğü…",  // menuUserDictionary
    "Sözcük Listesi…",  // menuVocab
    "Oturum Açılınca Başlat",  // menuLaunchAtLogin
    "Son İfadeler",  // menuRecentPhrases
    "Güncellemeleri Denetle…",  // menuCheckUpdates
    "Çık",  // menuQuit
    "(yok)",  // menuNone
    "Laboratuvar",  // menuLabs
    "Deneysel özellikler — haber verilmeden değişebilir",  // menuLabsNotice
    "Gerçek Zamanlı Hız",  // menuSpeedPreset
    "Kararlı (varsayılan)",  // rtSpeedStable
    "Hızlı",  // rtSpeedFast
    "En hızlı (daha fazla ısı/pil)",  // rtSpeedMax
    "⬆️ Yeni sürüm %@ — Şimdi Güncelle",  // updateAvailableFmt
    "Bas-Konuş Tuşu: %@…",  // menuButtonKeyFmt
    "Komut Sözcüğü: %@",  // menuWakeWordFmt
    "Tek Seferde (varsayılan)",  // inputBatch
    "Gerçek zamanlı (beta)",  // inputRealtimeBeta
    "Her Zaman Açık",  // triggerAlways
    "Bas-Konuş",  // triggerButton
    "Çağrı Sözcüğü",  // triggerCallword
    "Hızlı (1 sn) — çevik",  // speedFast
    "Orta (2 sn)",  // speedMedium
    "Yavaş (3 sn) — acelesiz konuşma",  // speedSlow
    "Kapalı",  // enterOff
    "Hemen",  // enterImmediate
    "%@ sn",  // secondsFmt
    "“%@” içinde otomatik Enter",  // enterAppFmt
    "Özel…",  // enterCustom
    "Özel… (%@)",  // enterCustomFmt
    "Özel Otomatik Enter Gecikmesi",  // enterCustomTitle
    "0,0 ile 10,0 saniye arasında bir gecikme girin (ondalık kullanılabilir, ör. 1,5).",  // enterCustomBody
    "0,0 ile 10,0 saniye arasında bir sayı girin.",  // errEnterRange
    "Model yükleniyor…",  // statusLoading
    "Boşta",  // statusIdle
    "Dinleniyor…",  // statusListening
    "İşleniyor…",  // statusProcessing
    "⏳ Model yükleniyor %d%%…",  // statusLoadingPctFmt
    "Giriş oturumu etkin (çağrı sözcüğü)",  // statusSessionActive
    "🎧 Mikrofon değiştiriliyor…",  // statusDeviceSwitching
    "⏳ Yetişiliyor…",  // statusCatchingUp
    "⚠️ Mikrofon izni gerekli",  // warnMicPermission
    "⚠️ Erişilebilirlik izni gerekli (Ayarlar’ı açmak için tıklayın)",  // warnAccessibility
    "⚠️ Mikrofon sessiz — giriş aygıtını denetleyin",  // warnSilence
    "⚠️ Mikrofon bağlantısı başarısız",  // warnAudioFailure
    "⚠️ Sabitlenen mikrofon sessiz → %@ kullanılıyor",  // warnPinnedFallbackFmt
    "İzinleri ayarlayalım",  // permTitle
    "Gizliliğinizin nasıl korunduğunu görün",  // permPrivacyLink
    "Mikrofon",  // permMicTitle
    "Sesinizi duymak ve metne dönüştürmek için gerekli.",  // permMicDesc
    "Erişilebilirlik",  // permAxTitle
    "Yazıya dökülen metni herhangi bir uygulamaya yazmak için gerekli.",  // permAxDesc
    "İzin verildi",  // permAllowed
    "İzin Ver",  // permAllow
    "Devam",  // permContinue
    "İzinler…",  // permMenuItem
    "Bu dil Whisper motoruyla daha doğru tanınır",  // engineHintTitle
    "Bu dilde Whisper motoru konuşmayı genellikle Qwen3’ten daha doğru tanır. İstediğiniz zaman geri dönebilirsiniz.",  // engineHintBody
    "Whisper’a Geç",  // engineHintSwitch
    "Qwen3’te Kal",  // engineHintKeep
    "Otomatik",  // sensAuto
    "Düşük (1x) — yakından",  // sensLow
    "Orta (3x)",  // sensMedium
    "Yüksek (5x)",  // sensHigh
    "Çok Yüksek (10x) — uzaktan",  // sensVeryHigh
    "Tamam",  // btnOK
    "Vazgeç",  // btnCancel
    "Kaydet",  // btnSave
    "Uygula",  // btnApply
    "Kullan",  // btnUse
    "Kapat",  // btnClose
    "Sistem Varsayılanı",  // micSystemDefault
    "🔄 Yenile",  // micRefresh
    "Mikrofon Testi Sonucu",  // micTestResult
    "RMS düzeyi: %.6f\nÖnerilen hassasiyet: %@",  // micTestResultBodyFmt
    "Mikrofon Testi Başarısız",  // micTestFailed
    "Lütfen mikrofonunuzu denetleyin.",  // micTestFailedBody
    "Komut Sözcüğü",  // wakeTitle
    "Bir sesli komuttan önce bu sözcüğü söyleyin, ör. “Bilgisayar, sesi aç”.",  // wakeBody
    "Bilgisayar",  // wakeDefaultPlaceholder
    "Kaydedilemiyor",  // wakeCantSave
    "Komut sözcüğü en az 1 karakter olmalıdır.",  // wakeCantSaveBody
    "Kullanıcı Sözlüğü",  // dictTitle
    "Dikteden sonra uygulanan değiştirmeler. Satır başına bir tane:  yanlış -> doğru",  // dictBody
    "Kopyala",  // menuRecentCopy
    "Değiştirme Kuralı Oluştur…",  // menuRecentMakeRule
    "Değiştirme Kuralı Oluştur",  // dictRuleTitle
    "Yanlış yazımı ve doğrusunu girin. Üstteki alanda yalnızca yanlış olan kısmı bırakın.",  // dictRuleBody
    "Yanlış yazım",  // dictRuleFromPlaceholder
    "Doğru yazım",  // dictRuleToPlaceholder
    "Çok uzun kurallar nadiren eşleşir. Yalnızca yanlış olan kısmı bırakın.",  // dictRuleTooLong
    "📖 %@ → %@",  // dictVoiceAddedFmt
    "⚠️ Kaydetmek için çok kısa (2+ karakter)",  // dictVoiceTooShort
    "⚠️ Kaydetmek için çok uzun",  // dictVoiceTooLong
    "⚠️ Yerine konacak metin yok, kaydedilmedi",  // dictVoiceEmptyTo
    "Sözcük Listesi",  // vocabTitle
    "Sözcük listesi — tanımaya yardımcı özel adlar ve terimler. Satır başına bir sözcük ya da ad.",  // vocabHint
    "Değiştirmeler — yanlış yazımları düzeltin. Satır başına bir tane:  yanlış -> doğru",  // replHint
    "Çok fazla sözcük doğruluğu düşürebilir. Yaklaşık 30 ya da daha azıyla sınırlı tutun.",  // vocabTooMany
    "# Uygulamanın sık yanlış duyduğu sözcükler — satır başına bir tane.\n# # ile başlayan satırlar yok sayılır. Örnekler:\n# Velmora\n# Kubernetes\n# Dr. Nguyen",  // vocabExample
    "# Biçim:  yanlış -> doğru   (satır başına bir tane)\n# Dikteden sonra otomatik uygulanır. Örnekler:\n# vel mo ra -> Velmora\n# q1 -> Qwen",  // replExample
    "Bu motor tanımada sözcük listesi ipuçlarını kullanmaz. Değiştirmeler yine de uygulanır.",  // vocabHintUnsupported
    "Bas-Konuş Tuşu",  // pttTitle
    "İstediğiniz tuşa basın. Tek başına bir değiştirici tuş (sağ ⌘, sağ ⌥, Fn…) ya da değiştirici+tuş (ör. ⌥Boşluk).\nTek başına normal bir tuş kabul edilmez (yazmayla çakışır).\n\nGeçerli: %@",  // pttBodyFmt
    "⌨︎ Bekleniyor… bir tuşa basın",  // pttWaiting
    "Seçilen: %@",  // pttSelectedFmt
    "Tek başına normal tuşa izin verilmez — bir değiştiriciyle birlikte basın",  // pttPlainKeyBlocked
    "Sistemin ayırdığı bir kombinasyon — başka bir tuşa basın",  // pttReservedBlocked
    "Varsayılan (sağ ⌘)",  // pttDefaultRightCmd
    "Çağrı Sözcüğü Ayarları",  // callTitle
    "Yazmaya başlamak için başlatma sözcüğünü, bitirmek için durdurma sözcüğünü söyleyin. Sessizlik süresi dolunca da yazma durur.",  // callBody
    "Başlatma sözcüğü",  // callStartLabel
    "Sessizlikten sonra durdur (sn)",  // callStopTimeoutLabel
    "Bulut (Kendi API Anahtarım)",  // cloudTitle
    "Bunu açarsanız sesiniz seçilen sağlayıcıya gönderilir (ör. OpenAI, Groq). API ücretleri size aittir.\n\nAPI anahtarınız yalnızca bu Mac’in Anahtar Zinciri’nde saklanır ve asla Velmora’ya gönderilmez (sunucu yoktur). Ses doğrudan seçtiğiniz sağlayıcıya gider.",  // cloudConsentBody
    "API Anahtarı",  // cloudKeyLabel
    "Kayıtlı anahtar korunuyor — değiştirmek için yenisini yazın (sk-...)",  // cloudKeyKeep
    "sk-...",  // cloudKeyPlaceholder
    "Sunucu URL’si (OpenAI uyumlu — https zorunlu, http yalnızca yerel sunucu için)",  // cloudURLLabel
    "Model",  // cloudModelLabel
    "Anahtarı Sil · Kapat",  // cloudDeleteDisable
    "Sunucu URL’sini Denetleyin",  // cloudURLInvalidTitle
    "URL geçerli değil.",  // cloudURLInvalidBody
    "Anahtar Kaydedilemedi",  // cloudKeySaveFailTitle
    "Anahtar Zinciri’ne kaydedilemedi. Lütfen yeniden deneyin.",  // cloudKeySaveFailBody
    "Anahtar denetim karakterleri (satır sonu veya sekme gibi) içeriyor. Yalnızca anahtarı yapıştırın.",  // cloudKeyControlCharsBody
    "Bir API Anahtarı Girin",  // cloudKeyNeededTitle
    "Bulutta yazıya dökme için bir sağlayıcı API anahtarı gerekir.",  // cloudKeyNeededBody
    "URL biçimi geçersiz",  // errURLMalformed
    "Sunucu URL’sine yalnızca adresi girin. Anahtarı API Anahtarı alanına yazın.",  // errURLQueryUserinfo
    "Güvenlik için yalnızca https kullanılabilir (yerel sunucular hariç)",  // errHTTPSOnly
    "API anahtarı ayarlanmamış",  // errNoKey
    "Sunucu URL’si geçersiz",  // errServerURLBad
    "Anahtar geçerli değil",  // errUnauthorized
    "Bulutta yazıya dökme başarısız (HTTP %d)",  // errHTTPFmt
    "Bulut yanıtı boştu",  // errEmptyResponse
    "Sesi Aç",  // cmdVolUp
    "Sesi Kıs",  // cmdVolDown
    "Sessiz",  // cmdMute
    "Ses Düzeyini Ayarla",  // cmdVolSet
    "Ses düzeyi %@",  // cmdVolSetArgFmt
    "Parlaklığı Artır",  // cmdBrightUp
    "Parlaklığı Azalt",  // cmdBrightDown
    "Ekran Görüntüsü",  // cmdScreenshot
    "Bölge Ekran Görüntüsü",  // cmdScreenshotRegion
    "Finder’ı Aç",  // cmdFinderOpen
    "Yeni Klasör",  // cmdNewFolder
    "Ekranı Kilitle",  // cmdLockScreen
    "Karanlık Modu Aç/Kapat",  // cmdDarkMode
    "Siri’yi Aç",  // cmdSiri
    "Kestirmeyi Çalıştır",  // cmdShortcutRun
    "Kestirme: %@",  // cmdShortcutRunArgFmt
    "Kaydedildi: %@",  // cmdNavRegisterArgFmt
    "Git: %@",  // cmdNavGotoArgFmt
    "Uygulama Aç",  // cmdAppLaunch
    "Aç: %@",  // cmdAppLaunchArgFmt
    "Uygulamadan Çık",  // cmdAppQuit
    "Çık: %@",  // cmdAppQuitArgFmt
    "Uygulama Değiştir",  // cmdAppSwitch
    "Geç: %@",  // cmdAppSwitchArgFmt
    "Sesli Komut",  // notifCommandTitle
    "Dikteden sonra yazdığınız için komut çalıştırılmadı. Duyulan: “%@”",  // commandNotRunFmt
    "Ayarlar…",  // settingsMenuItem
    "Velmora Ayarları",  // settingsTitle
    "Genel",  // tabGeneral
    "Giriş",  // tabInput
    "Sözcükler ve Değiştirmeler",  // tabVocab
    "Bulut",  // tabCloud
    "YZ ile Düzeltme",  // tabPolish
    "İzinler",  // tabPermissions
    "Hariç Tutulan Uygulamalar",  // tabExcluded
    "[Laboratuvar] %@",  // labsTabPrefixFmt
    "Motor, dil, başlangıç ve güncellemeler.",  // settingsDescGeneral
    "Velmora’nın nasıl dinlediği, yazdığı ve mikrofonunuzu nasıl kullandığı.",  // settingsDescInput
    "Velmora’ya adları ve terimleri öğretin, sık yanlış yazdığı sözcükleri düzeltin.",  // settingsDescVocab
    "Velmora’nın sizi duyması ve sizin için yazması için gereken erişim.",  // settingsDescPermissions
    "Kendi API anahtarınızla OpenAI uyumlu bir sunucuda yazıya dökün.",  // settingsDescCloud
    "Son metin yazılmadan önce bir YZ modeli onu toparlasın.",  // settingsDescPolish
    "Dikte edilen metnin asla yazılmadığı uygulamalar.",  // settingsDescExcluded
    "Kayıtlı pencerelere ve sekmelere sesle atlayın.",  // settingsDescNav
    "Tanıma",  // settingsGroupRecognition
    "Uygulama",  // settingsGroupApp
    "Dinleme",  // settingsGroupListening
    "Yazma",  // settingsGroupTyping
    "Mikrofon",  // settingsGroupMic
    "Uygulama Dili",  // settingsAppLanguage
    "Sistemi izler (%@)",  // settingsFollowsSystemFmt
    "Komut Sözcüğü",  // settingsWakeLabel
    "Durdurma Sözcüğü",  // settingsStopWord
    "Tuş Kaydet…",  // settingsRecordKey
    "Hakkında",  // settingsGroupAbout
    "Sürüm",  // settingsVersion
    "Velmora Hakkında…",  // settingsAboutButton
    "Ses Verilerini Yerel Olarak Kaydet",  // settingsVoiceArchive
    "Sessizlik Süresi (sn)",  // settingsCallTimeout
    "Canlı Önizleme",  // settingsLivePreview
    "Konum",  // settingsPreviewPosition
    "Metin Boyutu",  // settingsPreviewFontSize
    "Ekranın Altı",  // previewPosScreenBottom
    "Ekranın Üstü",  // previewPosScreenTop
    "Pencerenin Altı",  // previewPosWindowBottom
    "İmlecin Altı",  // previewPosCaret
    "Küçük",  // previewSizeSmall
    "Orta",  // previewSizeMedium
    "Büyük",  // previewSizeLarge
    "Çok Büyük",  // previewSizeXLarge
    "Böyle görünür",  // previewSample
    "Önizleme",  // settingsGroupPreview
    "Metin Karşıtlığı",  // settingsPreviewContrast
    "Cam Opaklığı",  // settingsPreviewOpacity
    "Dış Çizgi",  // previewContrastOutline
    "Şerit",  // previewContrastBand
    "Yok",  // previewContrastPlain
    "Saydam",  // previewOpacityClear
    "Hafif",  // previewOpacityLight
    "Orta",  // previewOpacityMedium
    "Güçlü",  // previewOpacityStrong
    "Ekran",  // settingsPreviewScreen
    "İmlecin Olduğu Ekran",  // previewScreenAuto
    "Ana Ekran",  // previewScreenPrimary
    "Durum",  // settingsStatus
    "Bulut motoru kullanılıyor",  // settingsCloudActive
    "Kullanılmıyor",  // settingsCloudInactive
    "Ses Aygıtları",  // settingsAudioAdvanced
    "Giriş Aygıtı",  // settingsInputDevice
    "Yedek Giriş (ilki sessizse)",  // settingsInputFallback
    "1. seçim",  // micPrimary
    "2. seçim (1. başarısız olursa)",  // micBackup
    "Yok (sistem varsayılanı)",  // micBackupNone
    "1. ↔ 2. yer değiştir",  // micSwap
    "Şu an kullanılan: %@",  // micInUseFmt
    "Çıkış Aygıtı",  // settingsOutputDevice
    "Yalnızca Velmora ses efektleri için geçerlidir, sistem çıkışı için değil.",  // settingsOutputDeviceHint
    "Hariç tutulan uygulamalar",  // excludedTitle
    "Bu uygulamalardan biri öndeyken dikte yazılmaz — böylece konuşmanız yanlış pencereye gitmez. Sesli komutlar yine çalışır.",  // excludedHint
    "Uygulama ekle…",  // excludedAdd
    "Kaldır",  // excludedRemove
    "Uygulama eklenmedi",  // excludedEmpty
    "Dikte duraklatıldı (hariç tutulan uygulama)",  // excludedPaused
    "Gezinme",  // tabNav
    "Geçerli pencereyi kaydetmek için “bu pencereyi <ad> olarak kaydet”, sonra sesle ona dönmek için “<ad> git” deyin. Uygulama pencereleriyle çalışır.",  // navHint
    "Henüz kayıtlı hedef yok",  // navEmpty
    "Kaldır",  // navRemove
    "Uygulama",  // navKindApp
    "Pencere",  // navKindWindow
    "Terminal sekmesi",  // navKindTab
    "tmux penceresi (isteğe bağlı)",  // navTmuxPlaceholder
    "KakaoTalk sohbet gezinmesi (deneysel)",  // navKakaoToggle
    "Deneysel: davranış KakaoTalk güncellemeleriyle değişebilir.",  // navKakaoInfo
    "%@ — yazmak için konuşmaya devam edin",  // cmdKakaoOpenArgFmt
    "Düzenle…",  // navEditRow
    "Ekle",  // navAddButton
    "Hedefi düzenle",  // navEditTitle
    "Hedef ekle",  // navAddTitle
    "Ad",  // navFieldName
    "Tür",  // navFieldKind
    "Uygulama",  // navFieldApp
    "Pencere başlığı",  // navFieldParamWindow
    "Sekme başlığı",  // navFieldParamTab
    "tmux penceresi",  // navFieldTmux
    "Elle gir…",  // navManualBundle
    "Paket kimliği",  // navManualBundlePlaceholder
    "Geçerli pencereden yeniden yakala",  // navCapture
    "Gidilecek pencereye tıklayın… %d",  // navCaptureCountdownFmt
    "Yakalama tamamlandı",  // navCaptureDone
    "Yakalama başarısız",  // navCaptureFail
    "Başka bir hedefin adı zaten “%@”.",  // navNameTakenFmt
    "YZ ile Düzeltmeyi Kullan",  // polishEnable
    "Son döküm kendi API anahtarınızla doğrudan sağlayıcıya gönderilir (bizim üzerimizden geçmez) ve yazılmadan önce düzeltilir. Başarısız olursa özgün metin olduğu gibi yazılır. Anahtar yalnızca Anahtar Zinciri’nde saklanır.",  // polishConsentBody
    "Gerçek zamanlı girişte kapalı (zaten canlı yazıldı)",  // polishRealtimeNotice
    "Dil bilgisi",  // polishPresetGrammar
    "Biçim",  // polishPresetFormat
    "İngilizceye çevir",  // polishPresetTranslate
    "Özel",  // polishPresetCustom
    "Özel İstem",  // polishCustomLabel
    "ör. Kibar bir iş e-postası olarak yeniden yaz",  // polishCustomPlaceholder
    "Yazıya dökme bulut anahtarı kullanılıyor",  // polishKeyFallback
    "Modelleri Yükle",  // loadModels
    "Yükleniyor…",  // loadModelsLoading
    "Modeller yüklenemedi: %@",  // loadModelsFailFmt
    "Model bulunamadı",  // loadModelsEmpty
    "%d model yüklendi",  // loadModelsDoneFmt
    "HTTP %d",  // loadModelsHTTPFmt
    "Ağ hatası",  // loadModelsNetwork
    "Dikte sırasında başka bir uygulama öne geçti: kalan kısım panoya kopyalandı.",  // typingTargetChanged
    "Bunu açarsanız sesiniz seçilen sağlayıcıya gönderilir (ör. OpenAI, Groq). API ücretleri size aittir.\n\nAPI anahtarınız yalnızca bu bilgisayarın anahtarlığında (Secret Service) saklanır ve asla Velmora’ya gönderilmez (sunucu yoktur). Ses doğrudan seçtiğiniz sağlayıcıya gider.",  // cloudConsentBodyLinux
    "Son döküm kendi API anahtarınızla doğrudan sağlayıcıya gönderilir (bizim üzerimizden geçmez) ve yazılmadan önce düzeltilir. Başarısız olursa özgün metin olduğu gibi yazılır. Anahtar yalnızca anahtarlıkta (Secret Service) saklanır.",  // polishConsentBodyLinux
    "Anahtarlığa kaydedilemedi. Lütfen yeniden deneyin.",  // cloudKeySaveFailBodyLinux
    "İstediğiniz tuşa basın. Tek başına bir değiştirici tuş (sağ Super, sağ Alt, sağ Ctrl…) ya da değiştirici+tuş (ör. Alt+Boşluk).\nTek başına normal bir tuş kabul edilmez (yazmayla çakışır).\n\nGeçerli: %@",  // pttBodyLinuxFmt
    "Varsayılan (%@)",  // pttDefaultKeyFmt
    "Super",  // keySuper
    "Alt",  // keyAlt
    "Ctrl",  // keyCtrl
    "Shift",  // keyShift
    "%@ tamamlandı. %@",  // agentDoneFmt
    "%@ ilginizi bekliyor.",  // agentNeedsInputFmt
    "%@ izin istiyor: %@. İzin verilsin mi?",  // agentPermAskFmt
    "İzin verildi.",  // agentPermAllowed
    "Reddedildi.",  // agentPermDenied
    "Net bir yanıt yok. Lütfen terminale bakın.",  // agentPermNoAnswer
    "Codex tamamlandı. %@",  // codexDoneFmt
    "Codex’e gönderildi.",  // codexSent
    "Codex yüklü değil. Önce Codex CLI’yi yükleyin.",  // codexNotFound
    "Codex görevi başarısız oldu.",  // codexFailed
    "Codex ne yapsın?",  // codexEmptyTask
    "Sesli yanıtınız bekleniyor",  // agentWaitingTooltip
    "Ajanlar",  // tabAgent
    "Kodlama ajanları işini bitirince haberdar olun ve onlara sesle yanıt verin.",  // settingsDescAgent
    "Ajan uzaktan kumandası",  // agentEnable
    "Biten görevleri sesli oku",  // agentAnnounce
    "Sesle izin ver veya reddet",  // agentVoicePermission
    "Yanıt bekleme süresi",  // agentPermTimeout
    "Claude Code’a Bağlan",  // agentConnectClaude
    "Bağlantıyı Kes",  // agentDisconnectClaude
    "Bağlı",  // agentStatusConnected
    "Bağlı değil",  // agentStatusNotConnected
    "Claude Code ayarları güncellenemedi: %@",  // agentConnectFailFmt
    "Kancalar bağlandı, ancak claude komutu bulunamadığı için ses araçları (MCP) kaydedilemedi.",  // agentMcpFailed
    "“Codex, …” sesli komutu",  // agentCodexEnable
    "Codex klasörü",  // agentCodexFolder
    "Seç…",  // agentChooseFolder
    "Bildirim sesi",  // agentVoice
    "Otomatik (en iyi ses)",  // agentVoiceAuto
    "Premium",  // agentVoicePremium
    "Geliştirilmiş",  // agentVoiceEnhanced
    "Ücretsiz yüksek kaliteli sesler: Sistem Ayarları > Erişilebilirlik > Seslendirilen İçerik",  // agentVoiceGetHint
    "Bildirimlerinizi bu sesle okuyacağım.",  // agentVoiceSample
    "Bitiş ifadesi",  // agentDonePhrase
    "Dikkat ifadesi",  // agentNeedsPhrase
    "Varsayılan",  // agentPhraseReset
    "{project} proje adı · {result} sonuç · {request} istek. Boş = varsayılan.",  // agentPhraseHint
    "Sesli özet",  // agentSumStyle
    "Tek satırlık sonuç",  // agentSumOneLine
    "Sonuç + yapmam gerekenler",  // agentSumActions
    "İki ya da üç cümle",  // agentSumBrief
    "Kendim yazayım",  // agentSumCustom
    "Özet talimatı",  // agentSumCustomRow
    "ör. Testlerin geçip geçmediğini, sonra bir sonraki adımı söyle",  // agentSumCustomPlaceholder
    "Uzunluk",  // agentSumLength
    "Kısa",  // agentSumShort
    "Orta",  // agentSumNormal
    "Uzun",  // agentSumLong
    "Önce proje adını söyle",  // agentSumProjectFirst
    "Oturuma talimat",  // agentSumPreview
    "Bu Mac’te bulunanlar",  // ttsGroupFound
    "Sistem sesleri",  // ttsGroupSystem
    "İndirilebilir sesler",  // ttsGroupModels
    "Kadın %@",  // ttsFemaleFmt
    "Erkek %@",  // ttsMaleFmt
    "yüksek kalite",  // ttsHighQuality
    "%@ indiriliyor",  // ttsDownloadingFmt
    "hata",  // ttsFailed
    "kullanıma hazır",  // ttsReadyHere
    "Sunucu bulundu: %@",  // ttsServerFoundFmt
    "bu dil için sistem sesi",  // ttsSystemOnlyLang
    "Dinle",  // ttsPreview
    "İndir (%@)",  // ttsDownloadFmt
    "Sil (%@)",  // ttsDeleteFmt
    "Vazgeç",  // ttsCancel
    "Yeniden ara",  // ttsRescan
    "Aranıyor",  // ttsScanning
    "Ses modeli",  // ttsModelRow
    "%@ ses modeli indirilsin mi (%@)?",  // ttsConfirmFmt
    "Yalnızca bu Mac’te çalışır. Hazır olana kadar bildirimler sistem sesiyle okunur.",  // ttsConfirmBody
    "Yanıt kartları",  // agentAnswerCard
    "Otomatik kapat",  // agentAutoClose
    "Kapalı",  // agentAutoCloseOff
    "%@ dk",  // agentMinutesFmt
    "Son Yanıtlar",  // menuRecentAnswers
    "Özgün metni kopyala",  // cardCopy
    "Daralt",  // cardCollapse
    "Genişlet",  // cardExpand
    "Kapat",  // cardClose
    "Bu klasörün uyarılarını sustur",  // cardMuteFolder
    "Bu klasörün uyarılarını yeniden aç",  // cardUnmuteFolder
    "Claude Code (claude komutu) bulunamadı. Yükleyip yeniden deneyin.",  // agentClaudeNotFound
    "Velmora’daki eklenti eksik. Velmora’yı yeniden yükleyin.",  // agentPluginBundleMissing
    "Velmora’yı Uygulamalar klasörüne taşıyın, yeniden açın, sonra bağlanın.",  // agentMoveToApplications
    "Göndermek için konuşun",  // cardReplySpeak
    "Çalışıyor",  // cardReplyWorking
    "Dinleniyor",  // cardReplyResting
    "Bu oturuma devam etmek için tıklayın ve konuşun",  // cardReplyHint
    "Kartlardan yanıtla",  // agentCardReply
    "Yanıt bekleme süresi",  // agentCardReplyWait
    "Bitti",  // cardStateDone
    "Dinliyor",  // cardStateListening
    "Gönderildi",  // cardStateSent
    "Kart metni",  // agentCardText
    "Kart teması",  // agentCardTheme
    "Otomatik",  // cardThemeAuto
    "Açık",  // cardThemeLight
    "Koyu",  // cardThemeDark
    "Terminal yeşili",  // cardThemeTerminal
    "Solarized",  // cardThemeSolarized
    "Sistem",  // cardFontSystem
    "Eş aralıklı (SF Mono)",  // cardFontMono
    "Satır %@",  // cardLineFmt
    "Arka plan opaklığı",  // cardOpacity
    "Kart konumunu sıfırla",  // cardResetPlacement
    "Üzerine gelince dinle",  // agentCardHoverListen
    "Gönderiliyor",  // cardStateSending
    "Ekle",  // cardStateAppend
    "Çalışıyor — sonraki adımda gönderilecek",  // cardAppendPending
    "Teslim edildi",  // cardAppendDelivered
    "Yeni iletiler",  // cardNewMessages
    "Bu oturumun terminali bilinmiyor: yanıt Stop kancası üzerinden geri gider ve ajan onu isteminiz olarak değil, kanca geri bildirimi olarak okur.",  // cardReplyHookOnly
    "Dinleniyor, bu yüzden sözlerinizi alamaz",  // cardRestingTip
    "Taşımak için sürükleyin",  // cardGripTip
    "İleti",  // cardInputPlaceholder
    "Dinleniyor, bu yüzden gönderemez",  // cardRestingCantSend
    "Kırpıntılar",  // cardScraps
    "Eki kaldır",  // cardAttachRemove
    "Kopyalandı",  // cardCopied
    "“%@” eklenemeyecek kadar büyük (en fazla 512 MB).",  // cardAttachTooLargeFmt
    "İleti kutusuna koy",  // cardHighlightToInput
    "Kaldır",  // cardHighlightRemove
    "Son ekler",  // cardRecentAttachments
    "Henüz kırpıntı yok — kaydetmek için metnin üzerinde sürükleyin",  // cardNoScraps
    "Eklemek için bırakın",  // cardDropToAttach
    "İletiye eklemek için bırakın",  // cardDropToInsert
    "Kırpıntıları hatırla",  // agentScrapRemember
    "Tümünü temizle",  // agentScrapClearAll
    "Terminalde yazıldı",  // cardSourceTerminal
    "Söylendi",  // cardSourceVoice
    "Bu yanıt gösterilemedi.",  // cardPageLoadFailed
    "Terminal girişi için kart göster",  // agentTerminalOpensCard
    "Uyarılardan hemen sonra yanıtla",  // agentQuickReply
    "Claude Code işini bitirince haberdar olun ve sesle devam ettirin.",  // agentConnectPromptBody
    "Bağlan",  // agentConnectPromptConnect
    "Sonra",  // agentConnectPromptLater
    "Bağlandı. Bundan sonra açtığınız Claude Code oturumlarında geçerlidir.",  // agentConnectDone
    "eklenti %@",  // agentPluginFmt
    "Güncelleniyor",  // agentStatusUpdating
    "yeni oturum gerekli",  // agentStatusNewSession
    "Ayarlar açılamadı",  // settingsLinkFailedTitle
    "Bu masaüstünde mikrofon ayar paneli yok. Ses ayarlarında (veya pavucontrol ile) mikrofonun bağlı, açık ve sessize alınmamış olduğunu denetleyin.",  // settingsLinkMicrophoneHelp
    "Bu masaüstünde erişilebilirlik paneli yok. Velmora Qor'un etkin metin alanını okuyabilmesi için masaüstü ayarlarında yardımcı teknolojileri açın.",  // settingsLinkAccessibilityHelp
    "Bu masaüstünde ses ayarları paneli yok. Giriş aygıtını ses ayarlarında veya pavucontrol'da, ardından Velmora Qor menüsünde seçin.",  // settingsLinkSoundInputHelp
    "Güncelsiniz",  // updateUpToDate
    "Velmora Qor %@ mevcut en yeni sürümdür.",  // updateUpToDateBodyFmt
    "Velmora Qor %@ kullanılabilir",  // updateFoundFmt
    "Sürümünüz %@. Yeni sürümü Velmora Qor'u aldığınız yerden kurun.",  // updateFoundBodyFmt
    "Bu derleme için güncelleme kaynağı ayarlanmamış",  // updateNoFeed
    "Bu derleme güncellemeleri denetlemez. Yeni sürümleri Velmora Qor'u kurduğunuz yerden alın.",  // updateNoFeedBody
    "Güncelleme denetimi başarısız oldu",  // updateCheckFailed
    "Bu Sürümü Atla",  // updateSkipVersion
    "Daha Sonra Hatırlat",  // updateRemindLater
    "%@ çalışmadı",  // cmdFailedFmt
    "Bu sürüm ses modellerini indiremez. Arama, bu bilgisayarda zaten bulunan bir modeli bulur.",  // ttsNoDownloadNote
    "%@ ses modeli bu sürümde indirilemez.",  // ttsNoDownloadFmt
    "Motor hazır değil: %@",  // statusEngineNotReadyFmt
    "Çalışan bir anahtarlık hizmeti yok; API anahtarları yalnızca bu oturum boyunca bellekte tutulur. Yeniden başlattıktan sonra tekrar girin.",  // keysMemoryOnly
    "API anahtarları kaydedilmiyor",  // keysMemoryOnlyTitle
    "1 model yüklendi",  // loadModelsDoneOne
    "Bas-Konuş Tuşu: %@",  // pttKeyLabelFmt
    "Bas-Konuş, genel kısayollar sunan bir masaüstü gerektirir.",  // pttNeedsGlobalShortcuts
    "Sağ %@",  // keyRightFmt
    "Sol %@",  // keyLeftFmt
    "Bu sürümde cihaz üzerinde konuşma tanıma (Whisper, Qwen3-ASR) yok. Bulut motorunu seçin.",  // engineNoOnDeviceRuntime
    "Sistem sesleri espeak-ng’den gelir. Bu sürümde eklenecek daha kaliteli ses yok.",  // agentVoiceGetHintLinux
    "Bu bilgisayarda bulunanlar",  // ttsGroupFoundLinux
    "Yalnızca bu bilgisayarda çalışır. Hazır olana kadar bildirimler sistem sesiyle okunur.",  // ttsConfirmBodyLinux
    "Web tarayıcısını aç",  // cmdOpenBrowserLinux
    "Metin düzenleyiciyi aç",  // cmdOpenTextEditorLinux
    "Siz konuşurken mikrofon kesildi — lütfen tekrar söyleyin.",  // takeLostMicInterrupted
    "Bulut sunucusuna ulaşılamadı (%@)",  // errCloudUnreachableFmt
    "Sunucu %@ adresine yönlendirdi, buna izin verilmiyor",  // errCloudRedirectRefusedFmt
    "Dikte kayboldu: %@",  // statusTakeFailedFmt
    "Bir dikte yazıya dökülemedi",  // takeFailedTitle
    "Dikte için bir yazıya dökme sunucusu gerekiyor",  // firstStartCloudTitle
    "Bu sürümde cihaz üzerinde tanıyıcı yok: OpenAI uyumlu bir sunucuda (herhangi biri, yerel bir sunucu da olur) yazıya döker. Sunucunun adresini ve bir API anahtarını Ayarlar → Bulut bölümüne girin.",  // firstStartCloudBody
    "Bulut ayarlarını aç",  // btnOpenCloudSettings
    "Şimdi değil",  // btnNotNow
    "Sunucu döküm yerine bir web sayfasıyla yanıt verdi",  // errCloudWebPage
    "Bulut sunucusu yanıt vermeden bağlantıyı kapattı",  // errCloudConnectionClosed
    "⚠️ Masaüstü yazmaya izin vermedi (yeniden dikte edin ya da buraya tıklayın ve masaüstü sorduğunda izin verin)",  // warnTypingConsent
    "%@ indiriliyor: %@ / %@",  // whisperDownloadingFmt
    "Whisper modeli yok: model merkezine ulaşılamıyor ve kayıtlı model yok. %@ dosyasını %@ içinde yeni bir klasöre kopyalayın, sonra Whisper'ı yeniden seçin.",  // whisperNoModelFmt
    "Bu işlemcide cihaz üzerindeki tanıyıcının gerektirdiği AVX2 yok. Bulut motorunu seçin.",  // whisperCpuUnsupported
    "Whisper modeli: %@",  // whisperDownloadFailedFmt
    "Dikte bu bilgisayarda çalışır",  // firstStartWhisperTitle
    "Whisper modeli %@ (%@) model merkezinden bir kez %@ konumuna indiriliyor. Dikte, model yüklenir yüklenmez başlar; ilerleme menüde görünür. Bunun yerine sunucuda yazıya dökmek için Motor altında Bulut'u seçin.",  // firstStartWhisperBodyFmt
    "Konuşma süresine sığmayacak kadar çok sözcük",  // takeDroppedSpeechRate
});

}  // namespace qor
