#include "app/settingspages/CaptureSettingsSearchEntries.h"

#include "recording/onscreen/RecordingEffectsController.h"
#include "shared/build/BuildTarget.h"

namespace {

SettingsTarget at(SettingsSection section, SettingsAnchor anchor) {
    return {section, {}, {}, anchor, {}};
}

SettingsSearchKeys row(const char* titleKey, std::initializer_list<const char*> extraKeys,
                       const char* keywords, const SettingsTarget& target) {
    QStringList extras;
    for (const char* key : extraKeys)
        extras.append(QString::fromUtf8(key));
    return {QString::fromUtf8(titleKey), extras, QString::fromUtf8(keywords), target};
}

} // namespace

QList<SettingsSearchKeys> CaptureSettingsSearchEntries::rows() {
    using S = SettingsSection;
    using A = SettingsAnchor;
    const BuildTarget build = BuildTarget::current();
    const bool direct = build.channel == BuildChannel::direct;
    const bool tovra = build.product == BuildProduct::tovra;
    QList<SettingsSearchKeys> list;
    const auto add = [&list](const char* titleKey, std::initializer_list<const char*> extraKeys,
                             const char* keywords, const SettingsTarget& target) {
        list.append(row(titleKey, extraKeys, keywords, target));
    };

    add("screenshot.dropShadow", {"screenshot.dropShadow.desc"},
        "shadow 阴影 投影 截图 贴图 复制 保存 drop shadow screenshot",
        at(S::screenshot, A::captureScreenshot));
    add("capture.hintPanel", {"capture.hintPanel.desc"}, "hint 提示 快捷键 面板 cheat sheet 截图",
        at(S::screenshot, A::captureScreenshot));
    add("ocr.languages", {"ocr.languages.desc"}, "ocr 文字识别 识别 语言 text recognition live text 二维码",
        at(S::screenshot, A::captureOCR));
    add("shortcuts.translateRegion.title", {"shortcuts.translateRegion.desc", "translate.section.shortcuts"},
        "translate translation 翻译 截图翻译 快捷键 shortcut hotkey 键 屏幕 区域 screenshot",
        at(S::translation, A::translationShortcuts));
    add("translate.engines", {"translate.engines.desc", "translate.section"},
        "translate translation 翻译 引擎 engine apple 本地 on-device deepseek openai claude anthropic deepl "
        "添加",
        at(S::translation, A::translationEngines));
    add("translate.target", {"translate.target.desc", "translate.secondary", "translate.secondary.ask"},
        "translate translation 翻译 目标语言 语言 language target",
        at(S::translation, A::translationLanguages));
    add("translate.pack.title", {"translate.pack.installed", "translate.pack.download"},
        "translate translation 翻译 语言包 离线 offline pack download apple 本地",
        at(S::translation, A::translationLanguages));
    add("translate.history.record", {"translate.history.record.desc", "translate.history.retention"},
        "translate translation 翻译 历史 history record 记录 保留 retention 隐私 privacy 删除",
        at(S::translation, A::translationHistory));
    // The history lives on its own sub-tab, which has no anchor.
    add("translate.sub.history", {"translate.history.desc", "translate.history.clear"},
        "translate translation 翻译 历史 history 记录 原文 译文 清空 clear 搜索",
        {S::translation, {}, TranslationSubTab::history, {}, {}});
    if (tovra) {
        add("translate.cloud.apiKey",
            {"translate.cloud.apiKey.desc", "translate.engine.openai", "translate.engine.deepl"},
            "translate translation 翻译 api key 密钥 openai deepseek deepl 联网 cloud ai",
            at(S::translation, A::translationEngines));
        add("translate.cloud.endpoint",
            {"translate.cloud.model", "translate.provider.add", "translate.kind.anthropic"},
            "translate translation 翻译 endpoint 地址 model 模型 openai deepseek claude anthropic 测试 test",
            at(S::translation, A::translationEngines));
        add("translate.auto", {"translate.auto.desc", "translate.auto.cloud"},
            "translate translation 翻译 自动 auto 复制即译 剪贴板 clipboard",
            at(S::translation, A::translationBehavior));
    }
    if (direct)
        add("scroll.settings.auto", {"scroll.settings.auto.desc"}, "scroll 滚动 长截图 自动 auto",
            at(S::screenshot, A::captureScreenshot));

    const SettingsTarget recording = at(S::recording, A::captureRecording);
    add("capture.rec.format", {"capture.rec.format.desc"}, "mp4 gif 格式 录屏", recording);
    add("capture.rec.fps", {}, "fps frame rate 帧率 mp4 录屏", recording);
    add("capture.rec.gifFPS", {}, "gif fps 帧率", recording);
    add("capture.rec.scale", {"capture.rec.scale.desc"}, "retina resolution 分辨率 清晰度 录屏", recording);
    add("capture.rec.cursor", {}, "cursor 光标 鼠标 录屏", recording);
    add("capture.rec.countdown", {}, "countdown 倒计时 录屏", recording);
    add("record.bar.systemAudio", {}, "audio 系统声音 音频 录屏", recording);
    add("record.bar.mic", {}, "microphone 麦克风 旁白 录屏", recording);

    const SettingsTarget camera = at(S::recording, A::captureCamera);
    add("capture.rec.camera", {"capture.rec.camera.desc"},
        "camera webcam face 摄像头 头像 人像 主讲人 露脸 facecam 录屏", camera);
    add("capture.rec.camera.device", {"capture.rec.camera.device.desc"},
        "camera device webcam 摄像头 设备 外接 continuity 选择", camera);
    add("capture.rec.camera.shape",
        {"record.camera.shape.circle", "record.camera.shape.square", "record.camera.shape.wide",
         "record.camera.shape.classic"},
        "shape circle rounded 形状 圆形 圆角 头像 摄像头", camera);
    add("capture.rec.camera.size",
        {"capture.rec.camera.size.desc", "record.camera.size.small", "record.camera.size.medium",
         "record.camera.size.large"},
        "size 大小 尺寸 头像 摄像头 小 中 大 缩放 scroll 滚轮", camera);
    add("capture.rec.camera.mirror", {"capture.rec.camera.mirror.desc"},
        "mirror flip 镜像 翻转 左右 摄像头 头像", camera);
    add("capture.rec.camera.background",
        {"capture.rec.camera.background.desc", "record.camera.background.none",
         "record.camera.background.blur", "record.camera.background.remove"},
        "background blur remove 背景 虚化 模糊 移除 抠图 虚拟背景 人像", camera);
    add("capture.rec.camera.quality",
        {"capture.rec.camera.quality.desc", "record.camera.quality.hd720", "record.camera.quality.hd1080"},
        "quality resolution 画质 分辨率 清晰度 720 1080 摄像头", camera);

    const SettingsTarget audio = at(S::audio, A::captureAudio);
    add("capture.audio.input", {"capture.audio.input.desc"},
        "microphone mic 麦克风 输入 设备 录音 audio input device", audio);
    add("capture.audio.quality", {}, "quality bitrate 音质 码率 录音 audio voice m4a aac", audio);
    add("capture.audio.systemAudio", {"capture.audio.systemAudio.desc"},
        "system audio 系统声音 内录 录音 audio", audio);
    add("capture.audio.maxLength", {"capture.audio.maxLength.desc"},
        "limit duration 时长 自动停止 上限 录音 audio", audio);

    add("capture.rec.effects.color", {"capture.rec.effects.color.desc"},
        "color colour 颜色 特效 高亮 涟漪 spotlight ripple 黄 红 绿 蓝 白", recording);
    QStringList effectKeys;
    for (RecordingEffectsController::Effect effect : RecordingEffectsController::offered())
        effectKeys.append(RecordingEffectsController::titleKey(effect));
    QString effectWords = QStringLiteral("鼠标特效 点按 高亮 涟漪 spotlight ripple 录屏");
    if (direct)
        effectWords += QStringLiteral(" 按键 key keystroke");
    list.append({QStringLiteral("record.bar.effects"), effectKeys, effectWords, recording});
    if (direct)
        add("shortcuts.annotateModifier.title", {"shortcuts.annotateModifier.desc"},
            "标注 临时 录屏 annotate", recording);

    const SettingsTarget pin = at(S::pin, A::capturePin);
    add("capture.pin.opacity", {"capture.pin.opacity.desc"}, "sticker 贴图 钉图 不透明度 透明度 opacity",
        pin);
    add("capture.pin.shadow", {"capture.pin.shadow.desc"}, "sticker 贴图 钉图 阴影 shadow", pin);

    if (direct)
        add("screenshot.elementSnap", {"screenshot.elementSnap.desc"}, "snap 吸附 对齐 元素 边缘 截图",
            at(S::screenshot, A::captureScreenshot));
    add("capture.delay", {"capture.delay.desc"}, "delay timer countdown 延时 延迟 倒计时 定时 菜单 hover",
        at(S::screenshot, A::captureDelay));
    const SettingsTarget folder = at(S::screenshot, A::captureSaveFolder);
    add("capture.saveFolder", {"capture.saveFolder.desc"},
        "folder save location directory 保存 目录 文件夹 位置 路径 录屏 录音 audio recording movies pictures",
        folder);
    if (build.product == BuildProduct::brenza)
        add("library.limit", {"library.limit.desc"},
            "limit retention keep count 保留 数量 上限 清理 自动删除", folder);
    const SettingsTarget card = at(S::screenshot, A::captureCard);
    add("card.enabled", {"card.enabled.desc"},
        "card thumbnail preview overlay disable turn off hide 卡片 缩略图 预览 提示 悬浮 关闭 关掉 不显示 "
        "角落 录屏 录音 "
        "recording audio screenshot",
        card);
    add("card.corner", {}, "corner position 位置 角落 右下 左下 右上 左上", card);
    add("card.dismiss", {"card.dismiss.desc"}, "dismiss timeout duration 自动消失 停留 时长 秒", card);
    return list;
}

QList<SettingsSearchEntry> CaptureSettingsSearchEntries::entries() {
    QList<SettingsSearchEntry> list;
    for (const SettingsSearchKeys& keys : rows())
        list.append(keys.entry());
    return list;
}
