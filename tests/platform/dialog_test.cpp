// Dialogs played by a responder in the player's place: typing reaches the
// program, which may refuse a text; clicks and the close box reach it;
// without a screen the default button is pressed. File dialogs: the choice
// comes back as a game path, a save gets the default extension and asks
// before it replaces a file.
#include "platform/dialog.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "platform/text_encoding.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using plat::CtlKind;

// An edit (10), two radio buttons (20 and 21), a check box (30) and push button 1, whose command
// makes Sink end the dialog with 7.
const plat::DialogTemplate kTemplate = {
    "caption",
    300,
    {
        {10, CtlKind::Edit, "", false, true},
        {20, CtlKind::Radio, "A", false, true},
        {21, CtlKind::Radio, "B", false, false},
        {30, CtlKind::Check, "C", false, true},
        {1, CtlKind::PushButton, "OK", true, true},
    },
};

// Keeps an edit at two bytes at most; OK ends with 7.
struct Sink : plat::DialogSink {
    // Each command as "id:code", in the order they arrive.
    std::vector<std::string> seen;
    void onInit(plat::DialogRef& d) override
    {
        // These are the first text and check state that the responder sees.
        d.setText(10, "ab");
        d.setCheck(20, 1);
    }
    void onCommand(plat::DialogRef& d, int id, int code) override
    {
        seen.push_back(std::to_string(id) + ":" + std::to_string(code));
        // An update that makes the text longer than 2 bytes puts back the last accepted text;
        // typing "xyz" turns the edit back into "ab".
        if (id == 10 && code == plat::kEditUpdate) {
            if (d.text(10).size() > 2) d.setText(10, last);
            last = d.text(10);
        }
        if (id == 1) d.end(7);
    }
    std::string last = "ab";
};

class Dialogs : public ::testing::Test {
protected:
    // All three responders are cleared, so a lambda that captures a finished test's locals by
    // reference is never called by a later test.
    void TearDown() override
    {
        plat::setDialogResponder(nullptr);
        plat::setFileDialogResponder(nullptr);
        plat::setMessageBoxResponder(nullptr);
    }
};

TEST_F(Dialogs, TheResponderTypesClicksAndEndsTheDialogAsThePlayerWould)
{
    Sink sink;
    std::vector<std::string> texts;
    plat::setDialogResponder([&](plat::DialogPlayer& p) {
        texts.push_back(p.text(10));
        p.type(10, "xyz"); // refused by the program: three bytes
        texts.push_back(p.text(10));
        p.type(10, "ゲ"); // two bytes in Shift-JIS
        texts.push_back(p.text(10));
        // The text stays as it was after this, and no command reaches the program.
        p.type(10, "😀"); // no Shift-JIS for it: refused before the program sees it
        texts.push_back(p.text(10));
        p.click(21);
        EXPECT_EQ(p.check(20), 0) << "a radio button clears the others";
        EXPECT_EQ(p.check(21), 1);
        p.click(30);
        p.click(30);
        EXPECT_EQ(p.check(30), 0);
        p.click(1);
    });
    EXPECT_EQ(plat::runModalDialog(kTemplate, sink), 7);
    EXPECT_EQ(texts, (std::vector<std::string>{"ab", "ab", plat::utf8ToSjisLossy("ゲ"),
                                               plat::utf8ToSjisLossy("ゲ")}));
    // Only the two typings that reached the program, "xyz" and the Shift-JIS character, appear as
    // edit updates; the clicks come with code 0.
    EXPECT_EQ(sink.seen,
              (std::vector<std::string>{"10:1024", "10:1024", "21:0", "30:0", "30:0", "1:0"}));
}

TEST_F(Dialogs, ClosingOrLeavingTheDialogOpenEndsItWithZero)
{
    Sink sink;
    // Both the close box and a responder that ends nothing return 0, since Sink returns 7 only for
    // OK.
    plat::setDialogResponder([](plat::DialogPlayer& p) { p.close(); });
    EXPECT_EQ(plat::runModalDialog(kTemplate, sink), 0);
    plat::setDialogResponder([](plat::DialogPlayer&) {});
    EXPECT_EQ(plat::runModalDialog(kTemplate, sink), 0);
}

TEST_F(Dialogs, WithoutAScreenAndAResponderTheDefaultButtonIsPressed)
{
    Sink sink;
    // TearDown left no responder, so the default button is pressed, and its command ends the
    // dialog with 7.
    EXPECT_EQ(plat::runModalDialog(kTemplate, sink), 7);
}

TEST_F(Dialogs, AFileChoiceComesBackAsAGamePathAndASaveAsksBeforeReplacing)
{
    test::TempDir dir;
    test::ScopedCurrentDir cwd(dir.path());
    dir.write("user_data/rpl4/Old.rpl4_511", "x");
    std::vector<std::string> asked;
    // The message-box answer, switched between the runs below.
    int answer = IDNO;
    plat::setMessageBoxResponder([&](const plat::BoxRequest& r) {
        asked.push_back(r.textUtf8());
        return answer;
    });
    std::string choice;
    plat::setFileDialogResponder([&](const plat::FileDialogDesc&) { return choice; });
    plat::FileDialogDesc save;
    save.save = true;
    save.defExt = "rpl4_511";
    save.initialDirSjis = "user_data\\rpl4\\";

    // A chosen name without the extension gets defExt added; no file of that name exists, so
    // nothing is asked.
    choice = "user_data\\rpl4\\New";
    EXPECT_EQ(plat::runFileDialog(save), "user_data\\rpl4\\New.rpl4_511");
    EXPECT_TRUE(asked.empty());

    // This name matches Old.rpl4_511 only when case is ignored, yet the question is asked and
    // quotes the name as chosen. Answering No gives no path; answering Yes gives the chosen path
    // back unchanged, since it already has the extension.
    choice = "user_data\\rpl4\\old.RPL4_511";
    EXPECT_EQ(plat::runFileDialog(save), std::nullopt) << "the player said no";
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find("old.RPL4_511"), std::string::npos);
    answer = IDYES;
    EXPECT_EQ(plat::runFileDialog(save), choice);

    plat::FileDialogDesc open;
    // An open dialog returns no path for a file that does not exist.
    choice = "user_data\\rpl4\\Missing.rpl4_511";
    EXPECT_EQ(plat::runFileDialog(open), std::nullopt) << "only an existing file opens";
    choice = "user_data\\rpl4\\Old.rpl4_511";
    EXPECT_EQ(plat::runFileDialog(open), choice);
    // A responder that returns nothing stands for a cancelled dialog.
    plat::setFileDialogResponder([](const plat::FileDialogDesc&) { return std::nullopt; });
    EXPECT_EQ(plat::runFileDialog(open), std::nullopt);
}

TEST_F(Dialogs, WithoutAScreenAndAResponderAFileDialogIsCancelled)
{
    EXPECT_EQ(plat::runFileDialog(plat::FileDialogDesc{}), std::nullopt);
}

TEST(FilePatterns, StarsAndQuestionMarksMatchWhateverTheCase)
{
    struct Case {
        const char* name;
        const char* pattern;
        bool match;
    };
    // The match ignores case; "?" takes exactly one character, "*.rpl4_*" needs the underscore, so
    // "a.rpl4" fails, and "*" matches even an empty name.
    const Case cases[] = {
        {"a.rpl4_511", "*.rpl4_*", true},   {"A.RPL4_511", "*.rpl4_*", true},
        {"a.stg4_001", "*.rpl4_*", false},  {"a.rpl4", "*.rpl4_*", false},
        {"stage.stg4_1", "*.stg4_?", true}, {"", "*", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plat::matchesPattern(c.name, c.pattern), c.match) << c.name << " " << c.pattern;
}

} // namespace
