#include "platform/file_dialog.h"

#include "platform/dialog_host.h"
#include "platform/dialog_keys.h"
#include "platform/headless.h"
#include "platform/message_box.h"
#include "platform/message_loop.h"
#include "platform/path_resolver.h"
#include "platform/test_hook.h"
#include "platform/text_encoding.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace plat {
namespace {

namespace fs = std::filesystem;

detail::TestHook<std::optional<std::string>(const FileDialogDesc&)>& responder()
{
    // Never destroyed: a thread may use it while the process exits.
    static auto& instance =
        *new detail::TestHook<std::optional<std::string>(const FileDialogDesc&)>;
    return instance;
}

// The folder part of a game path, with its separator at the end ("" for
// the game folder).
std::string folderOf(std::string_view sjis)
{
    std::string folder(sjis);
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
    return folder == ".\\" ? std::string() : folder;
}

// The last component of a game path (Shift-JIS: a 0x5C byte may be a
// trail byte, so the path is cut in UTF-8).
std::string lastPart(const std::string& sjis)
{
    const std::string utf8 = sjisToUtf8(sjis);
    const auto slash = utf8.find_last_of('\\');
    return utf8ToSjisLossy(slash == std::string::npos ? utf8 : utf8.substr(slash + 1));
}

bool hasExtension(const std::string& sjisName)
{
    return lastPart(sjisName).find('.') != std::string::npos;
}

bool fileExists(const std::string& sjisPath)
{
    const auto native = resolveExisting(sjisPath);
    std::error_code ec;
    return native && fs::is_regular_file(*native, ec);
}

// Asks before a save replaces a file; true to go on.
bool confirmOverwrite(const std::string& sjisPath)
{
    const std::string text =
        lastPart(sjisPath) + utf8ToSjisLossy(" は既に存在します。\n上書きしますか？");
    return messageBox(0, text, utf8ToSjisLossy("保存の確認"), MB_YESNO | MB_ICONWARNING) == IDYES;
}

// The choice as the program receives it; nothing when it cannot be taken.
std::optional<std::string> finish(const FileDialogDesc& d, std::string path)
{
    if (d.save) {
        if (!d.defExt.empty() && d.defExt.find('*') == std::string::npos && !hasExtension(path))
            path += "." + d.defExt;
        if (fileExists(path) && !confirmOverwrite(path)) return std::nullopt;
        return path;
    }
    if (!fileExists(path)) return std::nullopt;
    return path;
}

struct Entry {
    std::string utf8;
    bool folder = false;
};

bool sameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The parts of the browser that take the keyboard, in the order Tab walks
// them.
enum class Part { List, Name, Accept, Cancel };
constexpr int kParts = 4;

constexpr float kListHeight = 240.0f;

class Browser {
public:
    explicit Browser(const FileDialogDesc& d) : desc_(d), folder_(folderOf(d.initialDirSjis))
    {
        setName(sjisToUtf8(d.proposedNameSjis));
        list();
        // A proposed name that is listed is the chosen row.
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (!entries_[i].folder && entries_[i].utf8 == name()) selected_ = static_cast<int>(i);
    }

    bool frame()
    {
        const ImGuiViewport* view = ImGui::GetMainViewport();
        ImGui::SetNextWindowPos(
            ImVec2(view->WorkPos.x + view->WorkSize.x / 2, view->WorkPos.y + view->WorkSize.y / 2),
            ImGuiCond_Always, ImVec2(0.5f, 0.5f));
        // In a window of its own, as high as its content.
        ImGui::SetNextWindowSize(ImVec2(460, detail::inOwnWindow() ? 0 : 360));
        bool open = true;
        const std::string title = sjisToUtf8(desc_.titleSjis) + "###files";
        detail::beginDialogWindow(title, &open,
                                  ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                                      ImGuiWindowFlags_NoNavInputs);
        keys(open);
        // The folder as the player's system writes it, from the game folder.
        ImGui::TextUnformatted(("./" + detail::shownText(folder_)).c_str());
        const std::string enter = drawList();
        ImGui::SetNextItemWidth(300);
        // The name has the keyboard from the start: a name can be typed at
        // once, and Enter takes the one proposed.
        if (takeKeyboard_ && focus_ == Part::Name) {
            ImGui::SetKeyboardFocusHere();
            takeKeyboard_ = false;
        }
        if (ImGui::InputText("##name", name_.data(), name_.size(),
                             ImGuiInputTextFlags_EnterReturnsTrue))
            accept_ = true;
        framePart(Part::Name);
        ImGui::SameLine();
        if (ImGui::Button(desc_.save ? "保存" : "開く")) accept_ = true;
        framePart(Part::Accept);
        ImGui::SameLine();
        if (ImGui::Button("キャンセル")) open = false;
        framePart(Part::Cancel);
        ImGui::TextUnformatted(sjisToUtf8(desc_.filterLabelSjis).c_str());
        ImGui::End();
        if (!enter.empty()) openFolder(enter);
        if (accept_) {
            accept_ = false;
            tryAccept();
        }
        if (!open) done_ = true;
        return !done_;
    }

    std::optional<std::string> result() const { return result_; }

private:
    std::string name() const { return std::string(name_.data()); }
    void setName(const std::string& utf8)
    {
        name_.fill('\0');
        std::memcpy(name_.data(), utf8.data(), std::min(utf8.size(), name_.size() - 1));
    }

    // The keys of this frame, by the part that has the keyboard. Tab walks
    // the parts (the arrows too between the buttons); Up, Down, Page Up and
    // Page Down move the list's row, from the name as well (the list then
    // has the keyboard); Home and End go to its ends; Enter opens the row's
    // folder or chooses its file, takes the name, or presses the button;
    // Backspace goes up a folder outside the name; Escape cancels.
    void keys(bool& open)
    {
        using detail::keyPressed;
        if (keyPressed(ImGuiKey_Escape, false)) open = false;
        const detail::FocusStep step =
            detail::focusStep(focus_ == Part::Accept || focus_ == Part::Cancel);
        if (step != detail::FocusStep::None)
            focusPart(static_cast<Part>(detail::stepRing(static_cast<int>(focus_), kParts, step)));
        if (focus_ == Part::List || focus_ == Part::Name) {
            int rows = 0;
            if (keyPressed(ImGuiKey_UpArrow)) rows = -1;
            if (keyPressed(ImGuiKey_DownArrow)) rows = 1;
            if (keyPressed(ImGuiKey_PageUp)) rows = -pageRows_;
            if (keyPressed(ImGuiKey_PageDown)) rows = pageRows_;
            if (rows != 0) {
                focusPart(Part::List);
                // From no row, the first step down lands within the first rows.
                select(selected_ < 0 ? std::max(rows - 1, 0) : selected_ + rows);
            }
        }
        const bool enter = detail::enterPressed();
        const bool press = enter || keyPressed(ImGuiKey_Space, false);
        switch (focus_) {
        case Part::List:
            if (keyPressed(ImGuiKey_Home)) select(0);
            if (keyPressed(ImGuiKey_End)) select(static_cast<int>(entries_.size()) - 1);
            if (enter) openRow();
            break;
        case Part::Name:
            if (enter) accept_ = true;
            break;
        case Part::Accept:
            if (press) accept_ = true;
            break;
        case Part::Cancel:
            if (press) open = false;
            break;
        }
        if (focus_ != Part::Name && keyPressed(ImGuiKey_Backspace)) goUp();
    }

    void focusPart(Part to)
    {
        if (focus_ == Part::Name && to != Part::Name &&
            ImGui::GetActiveID() == ImGui::GetID("##name"))
            ImGui::ClearActiveID();
        if (to == Part::Name && focus_ != Part::Name) takeKeyboard_ = true;
        focus_ = to;
    }
    // After the part's item is drawn: a click there gives it the keyboard,
    // and the part with the keyboard is framed.
    void framePart(Part part)
    {
        if (ImGui::IsItemActivated()) focus_ = part;
        if (focus_ == part) detail::drawFocusFrame();
    }

    // Draws the list; the folder clicked, if any.
    std::string drawList()
    {
        ImGui::BeginChild("list", ImVec2(0, kListHeight), true, ImGuiWindowFlags_NoNavInputs);
        const float row = ImGui::GetTextLineHeightWithSpacing();
        pageRows_ = std::max(1, static_cast<int>(ImGui::GetWindowHeight() / row) - 1);
        // The chosen row stands out, more than a row under the pointer.
        const ImGuiStyle& style = ImGui::GetStyle();
        const ImVec4 chosenColour = style.Colors[ImGuiCol_HeaderActive];
        const ImVec4 pointedColour = style.Colors[ImGuiCol_Header];
        ImGui::PushStyleColor(ImGuiCol_Header, chosenColour);
        ImGui::PushStyleColor(ImGuiCol_HeaderHovered, pointedColour);
        std::string enter;
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            const Entry& e = entries_[i];
            const std::string label =
                (e.folder ? "[" + e.utf8 + "]" : e.utf8) + "##" + std::to_string(i);
            const bool chosen = static_cast<int>(i) == selected_;
            if (ImGui::Selectable(label.c_str(), chosen, ImGuiSelectableFlags_AllowDoubleClick)) {
                focus_ = Part::List;
                selected_ = static_cast<int>(i);
                if (e.folder) {
                    enter = e.utf8;
                } else {
                    setName(e.utf8);
                    if (ImGui::IsMouseDoubleClicked(0)) accept_ = true;
                }
            }
            // The row chosen by a key is scrolled into sight.
            if (chosen && scrollToSelected_) {
                ImGui::ScrollToRect(ImGui::GetCurrentWindow(),
                                    ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax()),
                                    ImGuiScrollFlags_KeepVisibleEdgeY);
                scrollToSelected_ = false;
            }
        }
        ImGui::PopStyleColor(2);
        ImGui::EndChild();
        framePart(Part::List);
        return enter;
    }

    // Chooses a row, kept within the list; a file's name goes into the name.
    void select(int row)
    {
        if (entries_.empty()) return;
        selected_ = std::clamp(row, 0, static_cast<int>(entries_.size()) - 1);
        const Entry& e = entries_[static_cast<std::size_t>(selected_)];
        if (!e.folder) setName(e.utf8);
        scrollToSelected_ = true;
    }

    void openRow()
    {
        if (selected_ < 0 || selected_ >= static_cast<int>(entries_.size())) return;
        const Entry e = entries_[static_cast<std::size_t>(selected_)];
        if (e.folder) {
            openFolder(e.utf8);
        } else {
            setName(e.utf8);
            accept_ = true;
        }
    }

    void list()
    {
        entries_.clear();
        selected_ = -1;
        if (!folder_.empty()) entries_.push_back(Entry{"..", true});
        const auto native = resolveExisting(folder_.empty() ? "." : folder_);
        std::error_code ec;
        if (!native) return;
        std::vector<Entry> found;
        for (const auto& item : fs::directory_iterator(*native, ec)) {
            const std::string utf8 = item.path().filename().string();
            const bool folder = item.is_directory(ec);
            bool shown = folder;
            for (const std::string& p : desc_.patterns)
                shown = shown || matchesPattern(utf8, p);
            if (shown) found.push_back(Entry{utf8, folder});
        }
        std::sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) {
            return a.folder != b.folder ? a.folder : a.utf8 < b.utf8;
        });
        entries_.insert(entries_.end(), found.begin(), found.end());
    }

    void openFolder(const std::string& utf8)
    {
        if (utf8 == "..") {
            goUp();
            return;
        }
        folder_ += utf8ToSjisLossy(utf8) + "\\";
        list();
    }

    // Up a folder, never above the game folder; the folder left is the
    // chosen row.
    void goUp()
    {
        if (folder_.empty()) return;
        std::string u = sjisToUtf8(folder_);
        u.pop_back();
        const auto slash = u.find_last_of('\\');
        const std::string left = slash == std::string::npos ? u : u.substr(slash + 1);
        folder_ =
            slash == std::string::npos ? std::string() : utf8ToSjisLossy(u.substr(0, slash + 1));
        list();
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].folder && sameName(entries_[i].utf8, left)) select(static_cast<int>(i));
    }

    void tryAccept()
    {
        const auto sjisName = utf8ToSjis(name());
        if (!sjisName || sjisName->empty()) return;
        if (auto chosen = finish(desc_, folder_ + *sjisName)) {
            result_ = chosen;
            done_ = true;
        }
    }

    const FileDialogDesc& desc_;
    std::string folder_;
    std::vector<Entry> entries_;
    int selected_ = -1; // the chosen row
    int pageRows_ = 1;  // the rows a page key moves over
    bool scrollToSelected_ = false;
    std::array<char, 256> name_{};
    Part focus_ = Part::Name;
    bool takeKeyboard_ = true;
    bool accept_ = false;
    bool done_ = false;
    std::optional<std::string> result_;
};

std::optional<std::string> runOnMain(const FileDialogDesc& d)
{
    if (const auto choose = responder().get()) {
        auto chosen = (*choose)(d);
        if (!chosen) return std::nullopt;
        return finish(d, *chosen);
    }
    if (detail::headless()) return std::nullopt;
    Browser browser(d);
    if (!detail::runImGuiDialog(sjisToUtf8(d.titleSjis), [&browser] { return browser.frame(); }))
        return std::nullopt;
    return browser.result();
}

} // namespace

std::optional<std::string> runFileDialog(const FileDialogDesc& d)
{
    std::optional<std::string> result;
    if (!runOnMainThread([&] { result = runOnMain(d); })) return std::nullopt;
    return result;
}

void setFileDialogResponder(std::function<std::optional<std::string>(const FileDialogDesc&)> choose)
{
    responder().set(std::move(choose));
}

bool matchesPattern(std::string_view name, std::string_view pattern)
{
    if (pattern.empty()) return name.empty();
    if (pattern[0] == '*') {
        for (std::size_t skip = 0; skip <= name.size(); ++skip)
            if (matchesPattern(name.substr(skip), pattern.substr(1))) return true;
        return false;
    }
    if (name.empty()) return false;
    const bool same = pattern[0] == '?' || std::tolower(static_cast<unsigned char>(pattern[0])) ==
                                               std::tolower(static_cast<unsigned char>(name[0]));
    return same && matchesPattern(name.substr(1), pattern.substr(1));
}

} // namespace plat
