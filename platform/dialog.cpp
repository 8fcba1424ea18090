#include "platform/dialog.h"

#include "platform/dialog_host.h"
#include "platform/dialog_keys.h"
#include "platform/headless.h"
#include "platform/message_loop.h"
#include "platform/test_hook.h"
#include "platform/text_encoding.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace plat {
namespace {

detail::TestHook<void(DialogPlayer&)>& responder()
{
    // Never destroyed: a thread may use it while the process exits.
    static auto& instance = *new detail::TestHook<void(DialogPlayer&)>;
    return instance;
}

constexpr std::size_t kEditBytes = 256;

struct ControlState {
    DialogControl def;
    std::string text; // Shift-JIS
    int check = 0;
    std::array<char, kEditBytes> utf8{}; // an edit's text as ImGui edits it
};

class Dialog final : public DialogRef, public DialogPlayer {
public:
    Dialog(const DialogTemplate& t, DialogSink& sink) : template_(t), sink_(sink)
    {
        caption_ = t.captionSjis;
        for (const DialogControl& c : t.controls) {
            ControlState s;
            s.def = c;
            s.text = c.kind == CtlKind::Edit ? std::string() : c.textSjis;
            controls_.push_back(s);
        }
    }

    // DialogRef
    std::string text(int id) const override
    {
        const ControlState* c = find(id);
        return c ? c->text : std::string();
    }
    void setText(int id, std::string_view sjis) override
    {
        if (ControlState* c = find(id)) {
            c->text = std::string(sjis);
            syncEdit(*c);
        }
    }
    int check(int id) const override
    {
        const ControlState* c = find(id);
        return c ? c->check : 0;
    }
    void setCheck(int id, int on) override
    {
        ControlState* c = find(id);
        if (!c) return;
        if (c->def.kind == CtlKind::Radio && on) {
            for (ControlState& other : controls_)
                if (other.def.kind == CtlKind::Radio) other.check = 0;
        }
        c->check = on ? 1 : 0;
    }
    void focus(int id) override
    {
        for (std::size_t i = 0; i < controls_.size(); ++i)
            if (controls_[i].def.id == id && id != 0 && takesKeyboard(controls_[i])) moveFocus(i);
    }
    void setCaption(std::string_view sjis) override { caption_ = std::string(sjis); }
    void end(int result) override
    {
        ended_ = true;
        result_ = result;
    }

    // DialogPlayer
    const DialogTemplate& dialog() const override { return template_; }
    std::string caption() const override { return caption_; }
    void type(int id, std::string_view utf8) override
    {
        ControlState* c = find(id);
        if (!c || c->def.kind != CtlKind::Edit || ended_) return;
        const auto sjis = utf8ToSjis(utf8);
        if (!sjis) return;
        c->text = *sjis;
        sink_.onCommand(*this, id, kEditUpdate);
        syncEdit(*c);
    }
    void click(int id) override
    {
        ControlState* c = find(id);
        if (!c || ended_) return;
        if (c->def.kind == CtlKind::Check) c->check = !c->check;
        if (c->def.kind == CtlKind::Radio) setCheck(id, 1);
        sink_.onCommand(*this, id, 0);
    }
    void close() override
    {
        if (!ended_) sink_.onClose(*this);
    }
    bool ended() const override { return ended_; }

    int result() const { return result_; }
    void init()
    {
        // The keyboard starts on the default button, or on the first part
        // that takes it; the program may give it to an edit as it opens.
        for (std::size_t i = 0; i < controls_.size() && focused_ < 0; ++i)
            if (controls_[i].def.defaultButton) focused_ = static_cast<int>(i);
        if (focused_ < 0) focused_ = ring(-1, detail::FocusStep::Next);
        sink_.onInit(*this);
        for (ControlState& c : controls_)
            syncEdit(c);
    }
    bool frame();

private:
    ControlState* find(int id)
    {
        for (ControlState& c : controls_)
            if (c.def.id == id && id != 0) return &c;
        return nullptr;
    }
    const ControlState* find(int id) const { return const_cast<Dialog*>(this)->find(id); }
    static void syncEdit(ControlState& c)
    {
        if (c.def.kind != CtlKind::Edit) return;
        const std::string utf8 = sjisToUtf8(c.text);
        c.utf8.fill('\0');
        std::memcpy(c.utf8.data(), utf8.data(), std::min(utf8.size(), kEditBytes - 1));
    }
    int defaultButton() const
    {
        for (const ControlState& c : controls_)
            if (c.def.defaultButton) return c.def.id;
        return 0;
    }
    static std::string editLabel(const ControlState& c)
    {
        return "##edit" + std::to_string(c.def.id);
    }
    static bool takesKeyboard(const ControlState& c)
    {
        return c.def.kind == CtlKind::Edit || c.def.kind == CtlKind::PushButton ||
               c.def.kind == CtlKind::Radio || c.def.kind == CtlKind::Check;
    }
    // The control `step` leads to from `from` among those that take the
    // keyboard, in the template's order; -1 when none does.
    int ring(int from, detail::FocusStep step) const;
    void moveFocus(std::size_t to)
    {
        focused_ = static_cast<int>(to);
        // An edit takes the keyboard with its next frame.
        takeKeyboard_ = controls_[to].def.kind == CtlKind::Edit;
    }
    const ControlState* focusedControl() const
    {
        return focused_ >= 0 ? &controls_[static_cast<std::size_t>(focused_)] : nullptr;
    }
    int keys(bool& open);
    static int onEdit(ImGuiInputTextCallbackData* data);

    const DialogTemplate& template_;
    DialogSink& sink_;
    std::vector<ControlState> controls_;
    std::string caption_;
    int focused_ = -1; // the control that has the keyboard (an index)
    bool takeKeyboard_ = false;
    bool selectAll_ = false; // the edit selects its text once it has the keyboard
    int frames_ = 0;
    bool ended_ = false;
    int result_ = 0;
    ControlState* editing_ = nullptr;
};

// The player changed an edit: the program sees the text and may refuse it.
int Dialog::onEdit(ImGuiInputTextCallbackData* data)
{
    auto* self = static_cast<Dialog*>(data->UserData);
    ControlState* c = self->editing_;
    if (!c) return 0;
    if (data->EventFlag == ImGuiInputTextFlags_CallbackAlways) {
        // An edit that the keyboard reaches shows its text selected, so
        // that typing replaces it.
        if (self->selectAll_) data->SelectAll();
        self->selectAll_ = false;
        return 0;
    }
    const std::string before = c->text;
    const auto sjis =
        utf8ToSjis(std::string_view(data->Buf, static_cast<std::size_t>(data->BufTextLen)));
    if (sjis) {
        c->text = *sjis;
        self->sink_.onCommand(*self, c->def.id, kEditUpdate);
    }
    const std::string shown = sjisToUtf8(sjis ? c->text : before);
    if (shown != std::string_view(data->Buf, static_cast<std::size_t>(data->BufTextLen))) {
        data->DeleteChars(0, data->BufTextLen);
        data->InsertChars(0, shown.c_str());
    }
    return 0;
}

int Dialog::ring(int from, detail::FocusStep step) const
{
    std::vector<int> parts;
    int at = -1;
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        if (!takesKeyboard(controls_[i])) continue;
        if (static_cast<int>(i) == from) at = static_cast<int>(parts.size());
        parts.push_back(static_cast<int>(i));
    }
    const int next = detail::stepRing(at, static_cast<int>(parts.size()), step);
    return next < 0 ? -1 : parts[static_cast<std::size_t>(next)];
}

// The keys of this frame: Tab, and the arrows outside an edit, move the
// keyboard; Enter presses the button that has it, else the default
// button; Space presses, ticks or chooses the control that has it; Escape
// is the close box. The control to press (0: none).
int Dialog::keys(bool& open)
{
    if (detail::keyPressed(ImGuiKey_Escape, false)) open = false;
    const ControlState* now = focusedControl();
    const bool inEdit = now && now->def.kind == CtlKind::Edit;
    const int next = ring(focused_, detail::focusStep(!inEdit));
    if (next >= 0 && next != focused_) {
        // The edit that had the keyboard lets it go.
        if (inEdit && ImGui::GetActiveID() == ImGui::GetID(editLabel(*now).c_str()))
            ImGui::ClearActiveID();
        moveFocus(static_cast<std::size_t>(next));
        now = focusedControl();
    }
    if (detail::enterPressed())
        return now && now->def.kind == CtlKind::PushButton ? now->def.id : defaultButton();
    if (now && now->def.kind != CtlKind::Edit && detail::keyPressed(ImGuiKey_Space, false))
        return now->def.id;
    return 0;
}

bool Dialog::frame()
{
    const ImGuiViewport* view = ImGui::GetMainViewport();
    // The template's width, or the title's with the close box when that is
    // wider (within the screen); a text wider than that is wrapped rather
    // than cut off. The title bar holds the title after its padding, a
    // space as between two items, and the close box, which is a square of
    // the face's size in the frame padding.
    const std::string caption = sjisToUtf8(caption_);
    const ImGuiStyle& style = ImGui::GetStyle();
    const float closeBox = ImGui::GetFontSize() + style.FramePadding.x * 2;
    const float titleWidth = style.FramePadding.x + ImGui::CalcTextSize(caption.c_str()).x +
                             style.ItemSpacing.x + closeBox;
    const float width =
        std::min(std::max(static_cast<float>(template_.width), titleWidth), view->WorkSize.x);
    // Where the content ends on the right, from the window's left edge.
    const float right = width - style.WindowPadding.x;
    if (!detail::inOwnWindow()) {
        // Over the game: that width, centred, and as high as its content
        // (within the screen), as a dialog in a window of its own is.
        ImGui::SetNextWindowPos(
            ImVec2(view->WorkPos.x + view->WorkSize.x / 2, view->WorkPos.y + view->WorkSize.y / 2),
            ImGuiCond_Always, ImVec2(0.5f, 0.5f));
        ImGui::SetNextWindowSizeConstraints(ImVec2(width, 0.0f), ImVec2(width, view->WorkSize.y));
    }
    bool open = true;
    const std::string title = caption + "###dialog";
    // The dialog walks its controls with the keyboard itself (keys()).
    detail::beginDialogWindow(title, &open,
                              ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                                  ImGuiWindowFlags_NoSavedSettings |
                                  ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoNavInputs);
    int clicked = keys(open);
    for (ControlState& c : controls_) {
        if (!c.def.newLine) ImGui::SameLine();
        const std::string label = sjisToUtf8(c.text) + "##" + std::to_string(c.def.id) + "_" +
                                  std::to_string(&c - controls_.data());
        switch (c.def.kind) {
        case CtlKind::Static:
            ImGui::PushTextWrapPos(right);
            ImGui::TextUnformatted(detail::shownText(c.text).c_str());
            ImGui::PopTextWrapPos();
            break;
        case CtlKind::GroupBox:
            ImGui::Separator();
            ImGui::TextUnformatted(sjisToUtf8(c.text).c_str());
            break;
        case CtlKind::Edit: {
            // The keyboard goes to the edit once the dialog's window is up.
            if (takeKeyboard_ && &c == focusedControl() && frames_ > 0) {
                ImGui::SetKeyboardFocusHere();
                takeKeyboard_ = false;
                selectAll_ = true;
            }
            editing_ = &c;
            // The rest of its row: beside a label, within the dialog.
            ImGui::SetNextItemWidth(right - ImGui::GetCursorPosX());
            ImGui::InputText(editLabel(c).c_str(), c.utf8.data(), c.utf8.size(),
                             ImGuiInputTextFlags_CallbackEdit | ImGuiInputTextFlags_CallbackAlways,
                             &Dialog::onEdit, this);
            editing_ = nullptr;
            break;
        }
        case CtlKind::PushButton:
            if (ImGui::Button(label.c_str())) clicked = c.def.id;
            break;
        case CtlKind::Radio:
            if (ImGui::RadioButton(label.c_str(), c.check != 0)) clicked = c.def.id;
            break;
        case CtlKind::Check: {
            bool on = c.check != 0;
            if (ImGui::Checkbox(label.c_str(), &on)) clicked = c.def.id;
            break;
        }
        }
        if (!takesKeyboard(c)) continue;
        // A click (or a click into the edit) takes the keyboard there too.
        if (ImGui::IsItemActivated()) focused_ = static_cast<int>(&c - controls_.data());
        if (&c == focusedControl()) detail::drawFocusFrame();
    }
    ImGui::End();
    ++frames_;
    if (clicked) click(clicked);
    if (!open) close();
    return !ended_;
}

int runOnMain(const DialogTemplate& t, DialogSink& sink)
{
    Dialog dialog(t, sink);
    dialog.init();
    if (const auto play = responder().get()) {
        (*play)(dialog);
        if (!dialog.ended()) dialog.close();
        if (!dialog.ended()) dialog.end(0);
        return dialog.result();
    }
    if (detail::headless()) {
        // Nobody could answer: what Enter would do.
        for (const DialogControl& c : t.controls)
            if (c.defaultButton) dialog.click(c.id);
        if (!dialog.ended()) dialog.end(0);
        return dialog.result();
    }
    // The window's title is the one the dialog gave itself as it opened.
    const std::string title = sjisToUtf8(dialog.caption());
    if (!detail::runImGuiDialog(title, [&dialog] { return dialog.frame(); })) return 0;
    return dialog.result();
}

} // namespace

int runModalDialog(const DialogTemplate& t, DialogSink& sink)
{
    int result = 0;
    if (!runOnMainThread([&] { result = runOnMain(t, sink); })) return 0;
    return result;
}

void setDialogResponder(std::function<void(DialogPlayer&)> play)
{
    responder().set(std::move(play));
}

} // namespace plat
