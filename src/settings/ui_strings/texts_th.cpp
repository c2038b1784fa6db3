// Thai interface texts ("th"): one text per key, in the order of lkey_list.inc.
// Placeholders ("%@", "%d", "%.6f", "%%") match the English text of the same key, in the same order.
#include "settings/ui_strings/ui_texts.h"

namespace qor {

constexpr std::array<std::string_view, kLKeyCount> kUITexts_th = uiTextsOfEveryKey({
    "เอนจิน",  // menuEngine
    "ภาษา",  // menuLanguage
    "ไมโครโฟน",  // menuMicSelect
    "ความไวของไมโครโฟน",  // menuMicSensitivity
    "ทดสอบไมโครโฟน",  // menuMicTest
    "เอาต์พุตของระบบ",  // menuSystemOutput
    "ความเร็วในการตอบสนอง",  // menuResponseSpeed
    "กด Return อัตโนมัติ",  // menuAutoEnter
    "วิธีป้อนข้อความ",  // menuInputMode
    "ตัวเริ่มการป้อน",  // menuInputTrigger
    "การตั้งค่าคำเรียก…",  // menuCallwordSettings
    "พจนานุกรมผู้ใช้…",  // menuUserDictionary
    "คำศัพท์…",  // menuVocab
    "เปิดเมื่อเข้าสู่ระบบ",  // menuLaunchAtLogin
    "วลีล่าสุด",  // menuRecentPhrases
    "ตรวจหาอัปเดต…",  // menuCheckUpdates
    "ออก",  // menuQuit
    "(ไม่มี)",  // menuNone
    "ห้องทดลอง",  // menuLabs
    "ฟีเจอร์ทดลอง — อาจเปลี่ยนแปลงโดยไม่แจ้งล่วงหน้า",  // menuLabsNotice
    "ความเร็วแบบเรียลไทม์",  // menuSpeedPreset
    "เสถียร (ค่าเริ่มต้น)",  // rtSpeedStable
    "เร็ว",  // rtSpeedFast
    "เร็วที่สุด (ร้อนขึ้น/กินแบตมากขึ้น)",  // rtSpeedMax
    "⬆️ เวอร์ชันใหม่ %@ — อัปเดตเลย",  // updateAvailableFmt
    "ปุ่มกดเพื่อพูด: %@…",  // menuButtonKeyFmt
    "คำปลุก: %@",  // menuWakeWordFmt
    "ทั้งหมดในครั้งเดียว (ค่าเริ่มต้น)",  // inputBatch
    "เรียลไทม์ (เบต้า)",  // inputRealtimeBeta
    "เปิดตลอด",  // triggerAlways
    "กดเพื่อพูด",  // triggerButton
    "คำเรียก",  // triggerCallword
    "เร็ว (1 วินาที) — ฉับไว",  // speedFast
    "ปานกลาง (2 วินาที)",  // speedMedium
    "ช้า (3 วินาที) — พูดแบบไม่รีบ",  // speedSlow
    "ปิด",  // enterOff
    "ทันที",  // enterImmediate
    "%@ วินาที",  // secondsFmt
    "กด Enter อัตโนมัติใน “%@”",  // enterAppFmt
    "กำหนดเอง…",  // enterCustom
    "กำหนดเอง… (%@)",  // enterCustomFmt
    "กำหนดเวลาหน่วงของการกด Return อัตโนมัติ",  // enterCustomTitle
    "ป้อนเวลาหน่วงระหว่าง 0.0 ถึง 10.0 วินาที (ใช้ทศนิยมได้ เช่น 1.5)",  // enterCustomBody
    "ป้อนตัวเลขระหว่าง 0.0 ถึง 10.0 วินาที",  // errEnterRange
    "กำลังโหลดโมเดล…",  // statusLoading
    "พร้อม",  // statusIdle
    "กำลังฟัง…",  // statusListening
    "กำลังประมวลผล…",  // statusProcessing
    "⏳ กำลังโหลดโมเดล %d%%…",  // statusLoadingPctFmt
    "เซสชันการป้อนทำงานอยู่ (คำเรียก)",  // statusSessionActive
    "🎧 กำลังสลับไมโครโฟน…",  // statusDeviceSwitching
    "⏳ กำลังตามให้ทัน…",  // statusCatchingUp
    "⚠️ ต้องการสิทธิ์ใช้ไมโครโฟน",  // warnMicPermission
    "⚠️ ต้องการสิทธิ์การช่วยการเข้าถึง (คลิกเพื่อเปิดการตั้งค่า)",  // warnAccessibility
    "⚠️ ไมโครโฟนเงียบ — ตรวจสอบอุปกรณ์อินพุต",  // warnSilence
    "⚠️ เชื่อมต่อไมโครโฟนไม่สำเร็จ",  // warnAudioFailure
    "⚠️ ไมโครโฟนที่ปักหมุดไว้เงียบ → ใช้ %@ แทน",  // warnPinnedFallbackFmt
    "มาตั้งค่าสิทธิ์กัน",  // permTitle
    "ดูว่าความเป็นส่วนตัวของคุณได้รับการปกป้องอย่างไร",  // permPrivacyLink
    "ไมโครโฟน",  // permMicTitle
    "จำเป็นสำหรับการฟังเสียงของคุณและแปลงเป็นข้อความ",  // permMicDesc
    "การช่วยการเข้าถึง",  // permAxTitle
    "จำเป็นสำหรับการพิมพ์ข้อความที่ถอดได้ลงในแอปใดก็ได้",  // permAxDesc
    "อนุญาตแล้ว",  // permAllowed
    "อนุญาต",  // permAllow
    "ดำเนินการต่อ",  // permContinue
    "สิทธิ์…",  // permMenuItem
    "ภาษานี้แม่นยำกว่าเมื่อใช้เอนจิน Whisper",  // engineHintTitle
    "สำหรับภาษานี้ เอนจิน Whisper มักจดจำเสียงพูดได้แม่นยำกว่า Qwen3 คุณสลับกลับได้ทุกเมื่อ",  // engineHintBody
    "สลับไปใช้ Whisper",  // engineHintSwitch
    "ใช้ Qwen3 ต่อ",  // engineHintKeep
    "อัตโนมัติ",  // sensAuto
    "ต่ำ (1x) — พูดใกล้",  // sensLow
    "ปานกลาง (3x)",  // sensMedium
    "สูง (5x)",  // sensHigh
    "สูงมาก (10x) — พูดไกล",  // sensVeryHigh
    "ตกลง",  // btnOK
    "ยกเลิก",  // btnCancel
    "บันทึก",  // btnSave
    "นำไปใช้",  // btnApply
    "ใช้",  // btnUse
    "ปิด",  // btnClose
    "ค่าเริ่มต้นของระบบ",  // micSystemDefault
    "🔄 รีเฟรช",  // micRefresh
    "ผลการทดสอบไมโครโฟน",  // micTestResult
    "ระดับ RMS: %.6f\nความไวที่แนะนำ: %@",  // micTestResultBodyFmt
    "ทดสอบไมโครโฟนไม่สำเร็จ",  // micTestFailed
    "โปรดตรวจสอบไมโครโฟนของคุณ",  // micTestFailedBody
    "คำปลุก",  // wakeTitle
    "พูดคำนี้ก่อนคำสั่งเสียง เช่น “คอมพิวเตอร์ เพิ่มเสียง”",  // wakeBody
    "คอมพิวเตอร์",  // wakeDefaultPlaceholder
    "บันทึกไม่ได้",  // wakeCantSave
    "คำปลุกต้องมีอย่างน้อย 1 ตัวอักษร",  // wakeCantSaveBody
    "พจนานุกรมผู้ใช้",  // dictTitle
    "คำแทนที่ที่ใช้หลังการบอกให้พิมพ์ บรรทัดละหนึ่งรายการ:  คำผิด -> คำถูก",  // dictBody
    "คัดลอก",  // menuRecentCopy
    "สร้างกฎการแทนที่…",  // menuRecentMakeRule
    "สร้างกฎการแทนที่",  // dictRuleTitle
    "ป้อนคำที่สะกดผิดและคำที่ถูกต้อง ในช่องด้านบน ให้เหลือเฉพาะส่วนที่ผิด",  // dictRuleBody
    "คำที่สะกดผิด",  // dictRuleFromPlaceholder
    "คำที่สะกดถูก",  // dictRuleToPlaceholder
    "กฎที่ยาวเกินไปมักจะไม่ตรงกัน ให้เหลือเฉพาะส่วนที่ผิด",  // dictRuleTooLong
    "📖 %@ → %@",  // dictVoiceAddedFmt
    "⚠️ สั้นเกินไปที่จะลงทะเบียน (ตั้งแต่ 2 ตัวอักษร)",  // dictVoiceTooShort
    "⚠️ ยาวเกินไปที่จะลงทะเบียน",  // dictVoiceTooLong
    "⚠️ ไม่มีข้อความแทนที่ จึงไม่ได้ลงทะเบียน",  // dictVoiceEmptyTo
    "คำศัพท์",  // vocabTitle
    "คำศัพท์ — ชื่อเฉพาะและศัพท์ที่ช่วยให้จดจำเสียงได้ดีขึ้น บรรทัดละหนึ่งคำหรือหนึ่งชื่อ",  // vocabHint
    "คำแทนที่ — แก้คำที่สะกดผิด บรรทัดละหนึ่งรายการ:  คำผิด -> คำถูก",  // replHint
    "คำศัพท์ที่มากเกินไปอาจลดความแม่นยำ ควรมีประมาณ 30 คำหรือน้อยกว่า",  // vocabTooMany
    "# คำที่แอปมักฟังผิด — บรรทัดละหนึ่งคำ\n# บรรทัดที่ขึ้นต้นด้วย # จะถูกข้าม ตัวอย่าง:\n# Velmora\n# Kubernetes\n# ดร. Nguyen",  // vocabExample
    "# รูปแบบ:  คำผิด -> คำถูก   (บรรทัดละหนึ่งรายการ)\n# ใช้โดยอัตโนมัติหลังการบอกให้พิมพ์ ตัวอย่าง:\n# vel mo ra -> Velmora\n# q1 -> Qwen",  // replExample
    "เอนจินนี้ไม่ใช้คำใบ้จากคำศัพท์ในการจดจำเสียง แต่คำแทนที่ยังคงใช้งานได้",  // vocabHintUnsupported
    "ปุ่มกดเพื่อพูด",  // pttTitle
    "กดปุ่มที่ต้องการ ปุ่มปรับแต่งปุ่มเดียว (⌘ ขวา, ⌥ ขวา, Fn…) หรือปุ่มปรับแต่ง+ปุ่ม (เช่น ⌥Space)\nไม่รับปุ่มธรรมดาปุ่มเดียว (ชนกับการพิมพ์)\n\nปัจจุบัน: %@",  // pttBodyFmt
    "⌨︎ กำลังรอ… กดปุ่ม",  // pttWaiting
    "ที่เลือก: %@",  // pttSelectedFmt
    "ใช้ปุ่มธรรมดาปุ่มเดียวไม่ได้ — กดพร้อมปุ่มปรับแต่ง",  // pttPlainKeyBlocked
    "ปุ่มผสมที่ระบบสงวนไว้ — กดปุ่มอื่น",  // pttReservedBlocked
    "ค่าเริ่มต้น (⌘ ขวา)",  // pttDefaultRightCmd
    "การตั้งค่าคำเรียก",  // callTitle
    "พูดคำเริ่มเพื่อเริ่มพิมพ์ และพูดคำหยุดเพื่อจบ การพิมพ์จะหยุดเองด้วยเมื่อเงียบครบเวลาที่กำหนด",  // callBody
    "คำเรียกเริ่ม",  // callStartLabel
    "หยุดเมื่อเงียบ (วินาที)",  // callStopTimeoutLabel
    "คลาวด์ (คีย์ API ของฉัน)",  // cloudTitle
    "เมื่อเปิดใช้ เสียงของคุณจะถูกส่งไปยังผู้ให้บริการที่เลือก (เช่น OpenAI, Groq) ค่าใช้จ่าย API เป็นของคุณ\n\nคีย์ API ของคุณเก็บไว้ใน Keychain ของ Mac เครื่องนี้เท่านั้น และจะไม่ถูกส่งไปยัง Velmora (ไม่มีเซิร์ฟเวอร์) เสียงจะส่งตรงไปยังผู้ให้บริการที่คุณเลือก",  // cloudConsentBody
    "คีย์ API",  // cloudKeyLabel
    "เก็บคีย์ที่บันทึกไว้ — พิมพ์คีย์ใหม่เพื่อแทนที่ (sk-...)",  // cloudKeyKeep
    "sk-...",  // cloudKeyPlaceholder
    "URL ของเซิร์ฟเวอร์ (รองรับ OpenAI — ต้องเป็น https, http เฉพาะเซิร์ฟเวอร์ในเครื่อง)",  // cloudURLLabel
    "โมเดล",  // cloudModelLabel
    "ลบคีย์ · ปิด",  // cloudDeleteDisable
    "ตรวจสอบ URL ของเซิร์ฟเวอร์",  // cloudURLInvalidTitle
    "URL ไม่ถูกต้อง",  // cloudURLInvalidBody
    "บันทึกคีย์ไม่สำเร็จ",  // cloudKeySaveFailTitle
    "บันทึกลง Keychain ไม่ได้ โปรดลองอีกครั้ง",  // cloudKeySaveFailBody
    "คีย์มีอักขระควบคุม (เช่น การขึ้นบรรทัดใหม่หรือแท็บ) โปรดวางเฉพาะตัวคีย์",  // cloudKeyControlCharsBody
    "ป้อนคีย์ API",  // cloudKeyNeededTitle
    "การถอดเสียงบนคลาวด์ต้องใช้คีย์ API ของผู้ให้บริการ",  // cloudKeyNeededBody
    "รูปแบบ URL ไม่ถูกต้อง",  // errURLMalformed
    "ป้อนเฉพาะที่อยู่ใน URL ของเซิร์ฟเวอร์ ใส่คีย์ในช่องคีย์ API",  // errURLQueryUserinfo
    "เพื่อความปลอดภัย อนุญาตเฉพาะ https (ยกเว้นเซิร์ฟเวอร์ในเครื่อง)",  // errHTTPSOnly
    "ยังไม่ได้ตั้งคีย์ API",  // errNoKey
    "URL ของเซิร์ฟเวอร์ไม่ถูกต้อง",  // errServerURLBad
    "คีย์ไม่ถูกต้อง",  // errUnauthorized
    "การถอดเสียงบนคลาวด์ล้มเหลว (HTTP %d)",  // errHTTPFmt
    "การตอบกลับจากคลาวด์ว่างเปล่า",  // errEmptyResponse
    "เพิ่มเสียง",  // cmdVolUp
    "ลดเสียง",  // cmdVolDown
    "ปิดเสียง",  // cmdMute
    "ตั้งระดับเสียง",  // cmdVolSet
    "ระดับเสียง %@",  // cmdVolSetArgFmt
    "เพิ่มความสว่าง",  // cmdBrightUp
    "ลดความสว่าง",  // cmdBrightDown
    "ภาพหน้าจอ",  // cmdScreenshot
    "ภาพหน้าจอบางส่วน",  // cmdScreenshotRegion
    "เปิด Finder",  // cmdFinderOpen
    "โฟลเดอร์ใหม่",  // cmdNewFolder
    "ล็อกหน้าจอ",  // cmdLockScreen
    "สลับโหมดมืด",  // cmdDarkMode
    "เปิด Siri",  // cmdSiri
    "เรียกใช้คำสั่งลัด",  // cmdShortcutRun
    "คำสั่งลัด: %@",  // cmdShortcutRunArgFmt
    "ลงทะเบียน %@ แล้ว",  // cmdNavRegisterArgFmt
    "ไปที่ %@",  // cmdNavGotoArgFmt
    "เปิดแอป",  // cmdAppLaunch
    "เปิด %@",  // cmdAppLaunchArgFmt
    "ออกจากแอป",  // cmdAppQuit
    "ออกจาก %@",  // cmdAppQuitArgFmt
    "สลับแอป",  // cmdAppSwitch
    "สลับไปที่ %@",  // cmdAppSwitchArgFmt
    "คำสั่งเสียง",  // notifCommandTitle
    "คุณพิมพ์ต่อหลังการบอกให้พิมพ์ จึงไม่ได้เรียกใช้คำสั่ง ได้ยินว่า: “%@”",  // commandNotRunFmt
    "การตั้งค่า…",  // settingsMenuItem
    "การตั้งค่า Velmora",  // settingsTitle
    "ทั่วไป",  // tabGeneral
    "การป้อน",  // tabInput
    "คำศัพท์และคำแทนที่",  // tabVocab
    "คลาวด์",  // tabCloud
    "เกลาด้วย AI",  // tabPolish
    "สิทธิ์",  // tabPermissions
    "แอปที่ยกเว้น",  // tabExcluded
    "[ห้องทดลอง] %@",  // labsTabPrefixFmt
    "เอนจิน ภาษา การเริ่มต้น และการอัปเดต",  // settingsDescGeneral
    "วิธีที่ Velmora ฟัง พิมพ์ และใช้ไมโครโฟนของคุณ",  // settingsDescInput
    "สอนชื่อและศัพท์ให้ Velmora และแก้คำที่มักผิดบ่อย",  // settingsDescVocab
    "สิทธิ์ที่ Velmora ต้องใช้เพื่อฟังคุณและพิมพ์แทนคุณ",  // settingsDescPermissions
    "ถอดเสียงบนเซิร์ฟเวอร์ที่รองรับ OpenAI ด้วยคีย์ API ของคุณเอง",  // settingsDescCloud
    "ให้โมเดล AI เกลาข้อความสุดท้ายก่อนพิมพ์",  // settingsDescPolish
    "แอปที่จะไม่พิมพ์ข้อความจากการบอกให้พิมพ์",  // settingsDescExcluded
    "ไปยังหน้าต่างและแท็บที่บันทึกไว้ด้วยเสียง",  // settingsDescNav
    "การจดจำเสียง",  // settingsGroupRecognition
    "แอป",  // settingsGroupApp
    "การฟัง",  // settingsGroupListening
    "การพิมพ์",  // settingsGroupTyping
    "ไมโครโฟน",  // settingsGroupMic
    "ภาษาของแอป",  // settingsAppLanguage
    "ตามระบบ (%@)",  // settingsFollowsSystemFmt
    "คำปลุก",  // settingsWakeLabel
    "คำหยุด",  // settingsStopWord
    "บันทึกปุ่ม…",  // settingsRecordKey
    "เกี่ยวกับ",  // settingsGroupAbout
    "เวอร์ชัน",  // settingsVersion
    "เกี่ยวกับ Velmora…",  // settingsAboutButton
    "บันทึกข้อมูลเสียงไว้ในเครื่อง",  // settingsVoiceArchive
    "เวลาเงียบก่อนหยุด (วินาที)",  // settingsCallTimeout
    "แสดงตัวอย่างสด",  // settingsLivePreview
    "ตำแหน่ง",  // settingsPreviewPosition
    "ขนาดข้อความ",  // settingsPreviewFontSize
    "ด้านล่างของหน้าจอ",  // previewPosScreenBottom
    "ด้านบนของหน้าจอ",  // previewPosScreenTop
    "ด้านล่างของหน้าต่าง",  // previewPosWindowBottom
    "ใต้เคอร์เซอร์",  // previewPosCaret
    "เล็ก",  // previewSizeSmall
    "กลาง",  // previewSizeMedium
    "ใหญ่",  // previewSizeLarge
    "ใหญ่มาก",  // previewSizeXLarge
    "หน้าตาจะเป็นแบบนี้",  // previewSample
    "ตัวอย่าง",  // settingsGroupPreview
    "ความต่างของสีข้อความ",  // settingsPreviewContrast
    "ความทึบของกระจก",  // settingsPreviewOpacity
    "เส้นขอบ",  // previewContrastOutline
    "แถบพื้นหลัง",  // previewContrastBand
    "ไม่มี",  // previewContrastPlain
    "โปร่งใส",  // previewOpacityClear
    "บาง",  // previewOpacityLight
    "ปานกลาง",  // previewOpacityMedium
    "ทึบ",  // previewOpacityStrong
    "จอภาพ",  // settingsPreviewScreen
    "หน้าจอที่มีตัวชี้",  // previewScreenAuto
    "จอภาพหลัก",  // previewScreenPrimary
    "สถานะ",  // settingsStatus
    "กำลังใช้เอนจินคลาวด์",  // settingsCloudActive
    "ไม่ได้ใช้",  // settingsCloudInactive
    "อุปกรณ์เสียง",  // settingsAudioAdvanced
    "อุปกรณ์อินพุต",  // settingsInputDevice
    "อินพุตสำรอง (ถ้าตัวแรกเงียบ)",  // settingsInputFallback
    "ตัวเลือกที่ 1",  // micPrimary
    "ตัวเลือกที่ 2 (ถ้าตัวที่ 1 ใช้ไม่ได้)",  // micBackup
    "ไม่มี (ค่าเริ่มต้นของระบบ)",  // micBackupNone
    "สลับ 1 ↔ 2",  // micSwap
    "ใช้งานอยู่ตอนนี้: %@",  // micInUseFmt
    "อุปกรณ์เอาต์พุต",  // settingsOutputDevice
    "ใช้กับเสียงเอฟเฟกต์ของ Velmora เท่านั้น ไม่ใช่เอาต์พุตของระบบ",  // settingsOutputDeviceHint
    "แอปที่ยกเว้น",  // excludedTitle
    "เมื่อแอปใดแอปหนึ่งเหล่านี้อยู่ด้านหน้า ข้อความที่บอกจะไม่ถูกพิมพ์ — ป้องกันไม่ให้คำพูดของคุณไปลงผิดหน้าต่าง คำสั่งเสียงยังใช้ได้ตามปกติ",  // excludedHint
    "เพิ่มแอป…",  // excludedAdd
    "เอาออก",  // excludedRemove
    "ยังไม่ได้เพิ่มแอป",  // excludedEmpty
    "หยุดการบอกให้พิมพ์ชั่วคราว (แอปที่ยกเว้น)",  // excludedPaused
    "การนำทาง",  // tabNav
    "พูดว่า “ลงทะเบียนหน้าต่างนี้เป็น <ชื่อ>” เพื่อบันทึกหน้าต่างปัจจุบัน แล้วพูดว่า “ไปที่ <ชื่อ>” เพื่อกลับไปด้วยเสียง ใช้ได้กับหน้าต่างแอป",  // navHint
    "ยังไม่มีเป้าหมายที่ลงทะเบียน",  // navEmpty
    "เอาออก",  // navRemove
    "แอป",  // navKindApp
    "หน้าต่าง",  // navKindWindow
    "แท็บเทอร์มินัล",  // navKindTab
    "หน้าต่าง tmux (ไม่บังคับ)",  // navTmuxPlaceholder
    "นำทางห้องแชต KakaoTalk (ทดลอง)",  // navKakaoToggle
    "ทดลอง: การทำงานอาจเปลี่ยนไปเมื่อ KakaoTalk อัปเดต",  // navKakaoInfo
    "%@ — พูดต่อเพื่อพิมพ์",  // cmdKakaoOpenArgFmt
    "แก้ไข…",  // navEditRow
    "เพิ่ม",  // navAddButton
    "แก้ไขเป้าหมาย",  // navEditTitle
    "เพิ่มเป้าหมาย",  // navAddTitle
    "ชื่อ",  // navFieldName
    "ประเภท",  // navFieldKind
    "แอป",  // navFieldApp
    "ชื่อหน้าต่าง",  // navFieldParamWindow
    "ชื่อแท็บ",  // navFieldParamTab
    "หน้าต่าง tmux",  // navFieldTmux
    "ป้อนเอง…",  // navManualBundle
    "Bundle ID",  // navManualBundlePlaceholder
    "จับใหม่จากหน้าต่างปัจจุบัน",  // navCapture
    "คลิกหน้าต่างที่จะไป… %d",  // navCaptureCountdownFmt
    "จับเสร็จแล้ว",  // navCaptureDone
    "จับไม่สำเร็จ",  // navCaptureFail
    "มีเป้าหมายอื่นใช้ชื่อ “%@” อยู่แล้ว",  // navNameTakenFmt
    "ใช้การเกลาด้วย AI",  // polishEnable
    "ข้อความถอดเสียงสุดท้ายจะถูกส่งด้วยคีย์ API ของคุณเองตรงไปยังผู้ให้บริการ (ไม่ผ่านเรา) และเกลาก่อนพิมพ์ ถ้าล้มเหลว จะพิมพ์ข้อความต้นฉบับตามเดิม คีย์เก็บไว้ใน Keychain เท่านั้น",  // polishConsentBody
    "ปิดระหว่างการป้อนแบบเรียลไทม์ (ข้อความถูกพิมพ์สดไปแล้ว)",  // polishRealtimeNotice
    "ไวยากรณ์",  // polishPresetGrammar
    "จัดรูปแบบ",  // polishPresetFormat
    "แปลเป็นภาษาอังกฤษ",  // polishPresetTranslate
    "กำหนดเอง",  // polishPresetCustom
    "พรอมต์ที่กำหนดเอง",  // polishCustomLabel
    "เช่น เขียนใหม่เป็นอีเมลธุรกิจที่สุภาพ",  // polishCustomPlaceholder
    "ใช้คีย์คลาวด์ของการถอดเสียง",  // polishKeyFallback
    "โหลดโมเดล",  // loadModels
    "กำลังโหลด…",  // loadModelsLoading
    "โหลดโมเดลไม่สำเร็จ: %@",  // loadModelsFailFmt
    "ไม่พบโมเดล",  // loadModelsEmpty
    "โหลดแล้ว %d โมเดล",  // loadModelsDoneFmt
    "HTTP %d",  // loadModelsHTTPFmt
    "ข้อผิดพลาดของเครือข่าย",  // loadModelsNetwork
    "มีแอปอื่นขึ้นมาด้านหน้าระหว่างที่คุณพูด ข้อความที่เหลืออยู่ในคลิปบอร์ดแล้ว",  // typingTargetChanged
    "เมื่อเปิดใช้ เสียงของคุณจะถูกส่งไปยังผู้ให้บริการที่เลือก (เช่น OpenAI, Groq) ค่าใช้จ่าย API เป็นของคุณ\n\nคีย์ API ของคุณเก็บไว้ในพวงกุญแจ (Secret Service) ของคอมพิวเตอร์เครื่องนี้เท่านั้น และจะไม่ถูกส่งไปยัง Velmora (ไม่มีเซิร์ฟเวอร์) เสียงจะส่งตรงไปยังผู้ให้บริการที่คุณเลือก",  // cloudConsentBodyLinux
    "ข้อความถอดเสียงสุดท้ายจะถูกส่งด้วยคีย์ API ของคุณเองตรงไปยังผู้ให้บริการ (ไม่ผ่านเรา) และเกลาก่อนพิมพ์ ถ้าล้มเหลว จะพิมพ์ข้อความต้นฉบับตามเดิม คีย์เก็บไว้ในพวงกุญแจ (Secret Service) เท่านั้น",  // polishConsentBodyLinux
    "บันทึกลงพวงกุญแจไม่ได้ โปรดลองอีกครั้ง",  // cloudKeySaveFailBodyLinux
    "กดปุ่มที่ต้องการ ปุ่มปรับแต่งปุ่มเดียว (Super ขวา, Alt ขวา, Ctrl ขวา…) หรือปุ่มปรับแต่ง+ปุ่ม (เช่น Alt+Space)\nไม่รับปุ่มธรรมดาปุ่มเดียว (ชนกับการพิมพ์)\n\nปัจจุบัน: %@",  // pttBodyLinuxFmt
    "ค่าเริ่มต้น (%@)",  // pttDefaultKeyFmt
    "Super",  // keySuper
    "Alt",  // keyAlt
    "Ctrl",  // keyCtrl
    "Shift",  // keyShift
    "%@ เสร็จแล้ว %@",  // agentDoneFmt
    "%@ ต้องการให้คุณดู",  // agentNeedsInputFmt
    "%@ ขออนุญาต: %@ อนุญาตไหม",  // agentPermAskFmt
    "อนุญาตแล้ว",  // agentPermAllowed
    "ปฏิเสธแล้ว",  // agentPermDenied
    "ไม่ได้คำตอบที่ชัดเจน โปรดตรวจสอบเทอร์มินัล",  // agentPermNoAnswer
    "Codex เสร็จแล้ว %@",  // codexDoneFmt
    "ส่งไปยัง Codex แล้ว",  // codexSent
    "ยังไม่ได้ติดตั้ง Codex โปรดติดตั้ง Codex CLI ก่อน",  // codexNotFound
    "งานของ Codex ล้มเหลว",  // codexFailed
    "ต้องการให้ Codex ทำอะไร",  // codexEmptyTask
    "กำลังรอคำตอบด้วยเสียงของคุณ",  // agentWaitingTooltip
    "เอเจนต์",  // tabAgent
    "รับรู้เมื่อเอเจนต์เขียนโค้ดทำงานเสร็จ และตอบกลับด้วยเสียง",  // settingsDescAgent
    "รีโมตเอเจนต์",  // agentEnable
    "อ่านงานที่เสร็จแล้วออกเสียง",  // agentAnnounce
    "อนุญาตหรือปฏิเสธด้วยเสียง",  // agentVoicePermission
    "เวลารอคำตอบ",  // agentPermTimeout
    "เชื่อมต่อกับ Claude Code",  // agentConnectClaude
    "ยกเลิกการเชื่อมต่อ",  // agentDisconnectClaude
    "เชื่อมต่อแล้ว",  // agentStatusConnected
    "ยังไม่ได้เชื่อมต่อ",  // agentStatusNotConnected
    "อัปเดตการตั้งค่า Claude Code ไม่ได้: %@",  // agentConnectFailFmt
    "เชื่อมต่อ hook แล้ว แต่ลงทะเบียนเครื่องมือเสียง (MCP) ไม่ได้เพราะไม่พบคำสั่ง claude",  // agentMcpFailed
    "คำสั่งเสียง “Codex, …”",  // agentCodexEnable
    "โฟลเดอร์ Codex",  // agentCodexFolder
    "เลือก…",  // agentChooseFolder
    "เสียงแจ้งเตือน",  // agentVoice
    "อัตโนมัติ (เสียงที่ดีที่สุด)",  // agentVoiceAuto
    "พรีเมียม",  // agentVoicePremium
    "ปรับปรุง",  // agentVoiceEnhanced
    "เสียงคุณภาพสูงฟรี: การตั้งค่าระบบ > การช่วยการเข้าถึง > เนื้อหาที่พูด",  // agentVoiceGetHint
    "ฉันจะอ่านการแจ้งเตือนของคุณด้วยเสียงนี้",  // agentVoiceSample
    "วลีเมื่อเสร็จ",  // agentDonePhrase
    "วลีเมื่อต้องการความสนใจ",  // agentNeedsPhrase
    "ค่าเริ่มต้น",  // agentPhraseReset
    "{project} ชื่อโปรเจกต์ · {result} ผลลัพธ์ · {request} คำขอ ว่าง = ค่าเริ่มต้น",  // agentPhraseHint
    "สรุปด้วยเสียง",  // agentSumStyle
    "ข้อสรุปบรรทัดเดียว",  // agentSumOneLine
    "ข้อสรุป + สิ่งที่ฉันต้องทำ",  // agentSumActions
    "สองถึงสามประโยค",  // agentSumBrief
    "เขียนเอง",  // agentSumCustom
    "คำสั่งสำหรับสรุป",  // agentSumCustomRow
    "เช่น บอกว่าผ่านการทดสอบไหม แล้วบอกขั้นต่อไป",  // agentSumCustomPlaceholder
    "ความยาว",  // agentSumLength
    "สั้น",  // agentSumShort
    "กลาง",  // agentSumNormal
    "ยาว",  // agentSumLong
    "พูดชื่อโปรเจกต์ก่อน",  // agentSumProjectFirst
    "คำสั่งถึงเซสชัน",  // agentSumPreview
    "พบใน Mac เครื่องนี้",  // ttsGroupFound
    "เสียงของระบบ",  // ttsGroupSystem
    "เสียงที่ดาวน์โหลดได้",  // ttsGroupModels
    "หญิง %@",  // ttsFemaleFmt
    "ชาย %@",  // ttsMaleFmt
    "คุณภาพสูง",  // ttsHighQuality
    "กำลังดาวน์โหลด %@",  // ttsDownloadingFmt
    "ข้อผิดพลาด",  // ttsFailed
    "พร้อมใช้งาน",  // ttsReadyHere
    "พบเซิร์ฟเวอร์: %@",  // ttsServerFoundFmt
    "เสียงของระบบสำหรับภาษานี้",  // ttsSystemOnlyLang
    "ฟังตัวอย่าง",  // ttsPreview
    "ดาวน์โหลด (%@)",  // ttsDownloadFmt
    "ลบ (%@)",  // ttsDeleteFmt
    "ยกเลิก",  // ttsCancel
    "ค้นหาอีกครั้ง",  // ttsRescan
    "กำลังค้นหา",  // ttsScanning
    "โมเดลเสียง",  // ttsModelRow
    "ดาวน์โหลดโมเดลเสียง %@ (%@) ไหม",  // ttsConfirmFmt
    "โมเดลนี้ทำงานบน Mac เครื่องนี้เท่านั้น การแจ้งเตือนจะใช้เสียงของระบบจนกว่าโมเดลจะพร้อม",  // ttsConfirmBody
    "การ์ดคำตอบ",  // agentAnswerCard
    "ปิดอัตโนมัติ",  // agentAutoClose
    "ปิด",  // agentAutoCloseOff
    "%@ นาที",  // agentMinutesFmt
    "คำตอบล่าสุด",  // menuRecentAnswers
    "คัดลอกต้นฉบับ",  // cardCopy
    "ยุบ",  // cardCollapse
    "ขยาย",  // cardExpand
    "ปิด",  // cardClose
    "ปิดการแจ้งเตือนของโฟลเดอร์นี้",  // cardMuteFolder
    "เปิดการแจ้งเตือนของโฟลเดอร์นี้อีกครั้ง",  // cardUnmuteFolder
    "ไม่พบ Claude Code (คำสั่ง claude) โปรดติดตั้งแล้วลองอีกครั้ง",  // agentClaudeNotFound
    "ไม่พบปลั๊กอินภายใน Velmora โปรดติดตั้ง Velmora ใหม่",  // agentPluginBundleMissing
    "ย้าย Velmora ไปไว้ในโฟลเดอร์แอปพลิเคชัน เปิดอีกครั้ง แล้วเชื่อมต่อ",  // agentMoveToApplications
    "พูดเพื่อส่ง",  // cardReplySpeak
    "กำลังทำงาน",  // cardReplyWorking
    "พักอยู่",  // cardReplyResting
    "คลิกแล้วพูดเพื่อทำเซสชันนี้ต่อ",  // cardReplyHint
    "ตอบจากการ์ด",  // agentCardReply
    "เวลารอคำตอบ",  // agentCardReplyWait
    "เสร็จ",  // cardStateDone
    "กำลังฟัง",  // cardStateListening
    "ส่งแล้ว",  // cardStateSent
    "ข้อความบนการ์ด",  // agentCardText
    "ธีมการ์ด",  // agentCardTheme
    "อัตโนมัติ",  // cardThemeAuto
    "สว่าง",  // cardThemeLight
    "มืด",  // cardThemeDark
    "เขียวเทอร์มินัล",  // cardThemeTerminal
    "Solarized",  // cardThemeSolarized
    "ระบบ",  // cardFontSystem
    "ความกว้างคงที่ (SF Mono)",  // cardFontMono
    "บรรทัด %@",  // cardLineFmt
    "ความทึบของพื้นหลัง",  // cardOpacity
    "รีเซ็ตตำแหน่งการ์ด",  // cardResetPlacement
    "ฟังเมื่อวางเมาส์",  // agentCardHoverListen
    "กำลังส่ง",  // cardStateSending
    "เพิ่ม",  // cardStateAppend
    "กำลังทำงาน — จะส่งในขั้นถัดไป",  // cardAppendPending
    "ส่งถึงแล้ว",  // cardAppendDelivered
    "ข้อความใหม่",  // cardNewMessages
    "ไม่รู้จักเทอร์มินัลของเซสชันนี้: คำตอบจะกลับไปทางฮุก Stop และเอเจนต์จะอ่านเป็นผลตอบกลับของฮุก ไม่ใช่พรอมต์ของคุณ",  // cardReplyHookOnly
    "พักอยู่ จึงรับคำพูดของคุณไม่ได้",  // cardRestingTip
    "ลากเพื่อย้าย",  // cardGripTip
    "ข้อความ",  // cardInputPlaceholder
    "พักอยู่ จึงส่งไม่ได้",  // cardRestingCantSend
    "ข้อความที่เก็บไว้",  // cardScraps
    "เอาไฟล์แนบออก",  // cardAttachRemove
    "คัดลอกแล้ว",  // cardCopied
    "“%@” ใหญ่เกินกว่าจะแนบได้ (สูงสุด 512 MB)",  // cardAttachTooLargeFmt
    "ใส่ในช่องข้อความ",  // cardHighlightToInput
    "เอาออก",  // cardHighlightRemove
    "ไฟล์แนบล่าสุด",  // cardRecentAttachments
    "ยังไม่มีข้อความที่เก็บไว้ — ลากคลุมข้อความเพื่อเก็บ",  // cardNoScraps
    "วางเพื่อแนบ",  // cardDropToAttach
    "วางเพื่อเพิ่มลงในข้อความ",  // cardDropToInsert
    "จำข้อความที่เก็บไว้",  // agentScrapRemember
    "ล้างทั้งหมด",  // agentScrapClearAll
    "พิมพ์ในเทอร์มินัล",  // cardSourceTerminal
    "พูด",  // cardSourceVoice
    "ไม่สามารถแสดงคำตอบนี้ได้",  // cardPageLoadFailed
    "แสดงการ์ดสำหรับการป้อนในเทอร์มินัล",  // agentTerminalOpensCard
    "ตอบทันทีหลังการแจ้งเตือน",  // agentQuickReply
    "รับรู้เมื่อ Claude Code ทำงานเสร็จ และสั่งงานต่อด้วยเสียง",  // agentConnectPromptBody
    "เชื่อมต่อ",  // agentConnectPromptConnect
    "ไว้ทีหลัง",  // agentConnectPromptLater
    "เชื่อมต่อแล้ว ใช้กับเซสชัน Claude Code ที่คุณเปิดนับจากนี้",  // agentConnectDone
    "ปลั๊กอิน %@",  // agentPluginFmt
    "กำลังอัปเดต",  // agentStatusUpdating
    "ต้องเปิดเซสชันใหม่",  // agentStatusNewSession
    "เปิดการตั้งค่าไม่ได้",  // settingsLinkFailedTitle
    "เดสก์ท็อปนี้ไม่มีแผงตั้งค่าไมโครโฟน ในการตั้งค่าเสียง (หรือ pavucontrol) ให้ตรวจว่าไมโครโฟนเชื่อมต่ออยู่ เปิดใช้งาน และไม่ได้ปิดเสียง",  // settingsLinkMicrophoneHelp
    "เดสก์ท็อปนี้ไม่มีแผงการช่วยการเข้าถึง ให้เปิดเทคโนโลยีช่วยเหลือในการตั้งค่าเดสก์ท็อป เพื่อให้ Velmora Qor อ่านช่องข้อความที่ใช้อยู่ได้",  // settingsLinkAccessibilityHelp
    "เดสก์ท็อปนี้ไม่มีแผงตั้งค่าเสียง ให้เลือกอุปกรณ์รับเสียงในการตั้งค่าเสียงหรือ pavucontrol แล้วเลือกในเมนูของ Velmora Qor",  // settingsLinkSoundInputHelp
    "เป็นเวอร์ชันล่าสุดแล้ว",  // updateUpToDate
    "Velmora Qor %@ เป็นเวอร์ชันใหม่ล่าสุด",  // updateUpToDateBodyFmt
    "Velmora Qor %@ พร้อมให้ใช้งานแล้ว",  // updateFoundFmt
    "คุณใช้เวอร์ชัน %@ ติดตั้งเวอร์ชันใหม่จากที่ที่คุณได้ Velmora Qor มา",  // updateFoundBodyFmt
    "บิลด์นี้ไม่ได้ตั้งแหล่งอัปเดตไว้",  // updateNoFeed
    "บิลด์นี้ไม่ตรวจหาอัปเดต รับเวอร์ชันใหม่จากที่ที่คุณติดตั้ง Velmora Qor",  // updateNoFeedBody
    "ตรวจหาอัปเดตไม่สำเร็จ",  // updateCheckFailed
    "ข้ามเวอร์ชันนี้",  // updateSkipVersion
    "เตือนภายหลัง",  // updateRemindLater
    "%@ ไม่สำเร็จ",  // cmdFailedFmt
    "รุ่นนี้ดาวน์โหลดโมเดลเสียงไม่ได้ การค้นหาจะพบโมเดลที่มีอยู่แล้วในคอมพิวเตอร์เครื่องนี้",  // ttsNoDownloadNote
    "ดาวน์โหลดโมเดลเสียง %@ ในรุ่นนี้ไม่ได้",  // ttsNoDownloadFmt
    "เอนจินยังไม่พร้อม: %@",  // statusEngineNotReadyFmt
    "ไม่มีบริการพวงกุญแจทำงานอยู่ คีย์ API จึงเก็บไว้ในหน่วยความจำเฉพาะรอบนี้เท่านั้น โปรดป้อนใหม่หลังรีสตาร์ท",  // keysMemoryOnly
    "ไม่ได้บันทึกคีย์ API",  // keysMemoryOnlyTitle
    "โหลดแล้ว 1 โมเดล",  // loadModelsDoneOne
    "ปุ่มกดเพื่อพูด: %@",  // pttKeyLabelFmt
    "กดเพื่อพูดต้องใช้เดสก์ท็อปที่มีปุ่มลัดส่วนกลาง",  // pttNeedsGlobalShortcuts
    "%@ ขวา",  // keyRightFmt
    "%@ ซ้าย",  // keyLeftFmt
    "รุ่นนี้ไม่มีตัวรู้จำเสียงบนเครื่อง (Whisper, Qwen3-ASR) โปรดเลือกเอนจินคลาวด์",  // engineNoOnDeviceRuntime
    "เสียงของระบบมาจาก espeak-ng รุ่นนี้ไม่มีเสียงคุณภาพสูงกว่าให้เพิ่ม",  // agentVoiceGetHintLinux
    "พบในคอมพิวเตอร์เครื่องนี้",  // ttsGroupFoundLinux
    "โมเดลนี้ทำงานบนคอมพิวเตอร์เครื่องนี้เท่านั้น การแจ้งเตือนจะใช้เสียงของระบบจนกว่าโมเดลจะพร้อม",  // ttsConfirmBodyLinux
    "เปิดเว็บเบราว์เซอร์",  // cmdOpenBrowserLinux
    "เปิดโปรแกรมแก้ไขข้อความ",  // cmdOpenTextEditorLinux
    "ไมโครโฟนขาดหายขณะที่คุณพูด — โปรดพูดอีกครั้ง",  // takeLostMicInterrupted
    "ติดต่อเซิร์ฟเวอร์คลาวด์ไม่ได้ (%@)",  // errCloudUnreachableFmt
    "เซิร์ฟเวอร์เปลี่ยนเส้นทางไปที่ %@ ซึ่งไม่ได้รับอนุญาต",  // errCloudRedirectRefusedFmt
    "คำบอกสูญหาย: %@",  // statusTakeFailedFmt
    "ถอดความคำบอกไม่สำเร็จ",  // takeFailedTitle
    "การบอกให้พิมพ์ต้องมีเซิร์ฟเวอร์ถอดความ",  // firstStartCloudTitle
    "บิลด์นี้ไม่มีตัวรู้จำเสียงในเครื่อง จึงถอดความบนเซิร์ฟเวอร์ที่เข้ากันได้กับ OpenAI (เซิร์ฟเวอร์ใดก็ได้ รวมถึงในเครื่อง) ใส่ที่อยู่เซิร์ฟเวอร์และคีย์ API ใน การตั้งค่า → คลาวด์",  // firstStartCloudBody
    "เปิดการตั้งค่าคลาวด์",  // btnOpenCloudSettings
    "ไว้ทีหลัง",  // btnNotNow
    "เซิร์ฟเวอร์ตอบกลับเป็นหน้าเว็บ ไม่ใช่ข้อความถอดเสียง",  // errCloudWebPage
    "เซิร์ฟเวอร์คลาวด์ปิดการเชื่อมต่อโดยไม่ตอบกลับ",  // errCloudConnectionClosed
    "⚠️ เดสก์ท็อปไม่อนุญาตให้พิมพ์ (บอกให้พิมพ์อีกครั้งหรือคลิกที่นี่ แล้วอนุญาตเมื่อเดสก์ท็อปถาม)",  // warnTypingConsent
    "กำลังดาวน์โหลด %@: %@ จาก %@",  // whisperDownloadingFmt
    "ไม่มีโมเดล Whisper: เชื่อมต่อฮับโมเดลไม่ได้และไม่มีโมเดลที่เก็บไว้ คัดลอก %@ ไปไว้ในโฟลเดอร์ใหม่ภายใน %@ แล้วเลือก Whisper อีกครั้ง",  // whisperNoModelFmt
    "โปรเซสเซอร์นี้ไม่มี AVX2 ที่ตัวรู้จำเสียงในเครื่องต้องใช้ โปรดเลือกเอนจินคลาวด์",  // whisperCpuUnsupported
    "โมเดล Whisper: %@",  // whisperDownloadFailedFmt
    "การพิมพ์ด้วยเสียงทำงานบนคอมพิวเตอร์เครื่องนี้",  // firstStartWhisperTitle
    "กำลังดาวน์โหลดโมเดล Whisper %@ (%@) ครั้งเดียวจากฮับโมเดลไปไว้ที่ %@ การพิมพ์ด้วยเสียงจะเริ่มทันทีที่โหลดเสร็จ เมนูจะแสดงความคืบหน้า หากต้องการถอดความบนเซิร์ฟเวอร์ ให้เลือกคลาวด์ในเมนูเอนจิน",  // firstStartWhisperBodyFmt
    "ได้ยินคำมากเกินเวลาที่พูด",  // takeDroppedSpeechRate
});

}  // namespace qor
