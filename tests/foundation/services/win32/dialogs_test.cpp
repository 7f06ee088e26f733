// The message box and the open-file dialog on Windows: the ANSI dialogs given GBK texts as they
// are, answered by a watcher thread of the test. Needs a display (Wine on an X server).
#include "foundation/services/files.h"
#include "foundation/services/messagebox.h"
#include "foundation/services/openfiledialog.h"
#include "foundation/values/gbkcodec.h"
#include "foundation/values/operations.h"
#include "tests/foundation/services/win32/dialogwatcher.h"
#include "tests/support/scratchfolder.h"

#include <gtest/gtest.h>
#include <string>

namespace zanvik {
namespace {

using testing::dialogItemText;
using testing::DialogWatcher;

// A visible top-level window of the test's thread, to see the message box disable it.
class PlainWindow final {
public:
    PlainWindow()
        : window_(::CreateWindowExA(0, "STATIC", "plain", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                    200, 100, nullptr, nullptr, nullptr, nullptr)) {}
    ~PlainWindow() { ::DestroyWindow(window_); }
    PlainWindow(const PlainWindow&) = delete;
    PlainWindow& operator=(const PlainWindow&) = delete;
    HWND get() const { return window_; }

private:
    HWND window_;
};

TEST(SystemMessageBox, ShowsTheGbkTextsTaskModalAndGivesTheButtonPressed) {
    const Text text = gbkFromUtf8("请先选择一张图片");
    const struct {
        const char* name;
        Text caption;      // given
        Text shownCaption; // in the title bar
        std::int32_t style;
        int pressed;         // the button the watcher presses
        std::int32_t result; // what showMessageBox gives
    } cases[] = {
        {"error box", gbkFromUtf8("温馨提示"), gbkFromUtf8("温馨提示"), messagebox::iconError, IDOK,
         messagebox::pressedOk},
        {"no caption", Text(), gbkFromUtf8("信息："), messagebox::iconError, IDOK,
         messagebox::pressedOk},
        {"yes or no", gbkFromUtf8("温馨提示"), gbkFromUtf8("温馨提示"),
         messagebox::yesNo | messagebox::iconQuestion, IDNO, messagebox::pressedNo},
    };
    for (const auto& c : cases) {
        const PlainWindow other;
        std::string shownText;
        bool otherEnabled = true;
        std::int32_t result = 0;
        {
            const DialogWatcher watcher(std::string(c.shownCaption.bytes()), [&](HWND box) {
                shownText = dialogItemText(box, 0xFFFF); // the box's text
                otherEnabled = ::IsWindowEnabled(other.get()) != 0;
                ::PostMessageA(box, WM_COMMAND, static_cast<WPARAM>(c.pressed), 0);
            });
            result = showMessageBox(text, c.style, c.caption);
            ASSERT_TRUE(watcher.answered()) << c.name;
        }
        EXPECT_EQ(shownText, text.bytes()) << c.name;
        EXPECT_FALSE(otherEnabled) << c.name;
        EXPECT_TRUE(::IsWindowEnabled(other.get()) != 0) << c.name;
        EXPECT_EQ(result, c.result) << c.name;
    }
}

// The controls of the system's Open dialog: the file name box and the buttons.
constexpr int fileNameBox = 0x047C; // cmb13

TEST(OpenFileDialog, GivesTheChosenGbkPathAndOffersItAgainNextTime) {
    const testing::ScratchFolder scratch;
    const Text chosen =
        concatText(Text(scratch.path().string()), Text("\\"), gbkFromUtf8("孩子 你需要治疗.jpg"));
    ASSERT_TRUE(writeFileBytes(chosen, ByteBuffer::fromString("\xFF\xD8")));
    OpenFileDialog dialog{gbkFromUtf8("选择分享的图片"), gbkFromUtf8("jpg图像文件(*.jpg)|*.jpg"),
                          Text()};
    std::string firstOffered = "not read";
    {
        const DialogWatcher watcher(std::string(dialog.title.bytes()), [&](HWND box) {
            firstOffered = dialogItemText(box, fileNameBox);
            ::SetDlgItemTextA(box, fileNameBox, chosen.c_str());
            ::PostMessageA(box, WM_COMMAND, IDOK, 0);
        });
        EXPECT_EQ(chooseOpenFileChoice(dialog), OpenFileChoice::Chosen);
        ASSERT_TRUE(watcher.answered());
    }
    EXPECT_EQ(firstOffered, "");
    EXPECT_EQ(dialog.fileName, chosen);

    // Next time the last file is offered; cancelling keeps it.
    std::string secondOffered;
    {
        const DialogWatcher watcher(std::string(dialog.title.bytes()), [&](HWND box) {
            secondOffered = dialogItemText(box, fileNameBox);
            ::PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
        });
        EXPECT_EQ(chooseOpenFileChoice(dialog), OpenFileChoice::Cancelled);
        ASSERT_TRUE(watcher.answered());
    }
    EXPECT_TRUE(std::string_view(chosen.bytes()).ends_with(secondOffered) && !secondOffered.empty())
        << secondOffered;
    EXPECT_EQ(dialog.fileName, chosen);
}

} // namespace
} // namespace zanvik
