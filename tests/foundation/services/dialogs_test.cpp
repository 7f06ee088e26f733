/*
 * These tests run the message box, filter-text conversion and open-file dialog with GBK Text input
 * made by gbkFromUtf8. Each modal dialog is answered by a watcher from whenDialogAppears. The
 * watcher must exist before the call that opens the dialog: it acts from a timer while the call
 * runs the dialog's modal loop, and it stops when it goes out of scope. The watcher also counts
 * the dialogs it sees, so each test can check that exactly one dialog appeared.
 */
#include "foundation/services/messagebox.h"
#include "foundation/services/openfiledialog.h"
#include "foundation/services/qtfilefilter.h"
#include "foundation/values/gbkcodec.h"
#include "tests/foundation/services/dialogwatcher.h"
#include "tests/support/scratchfolder.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <fstream>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace zanvik {
namespace {

using testing::answerFileDialog;
using testing::whenDialogAppears;

TEST(MessageBoxTest, ShowsTextIconAndCaptionModalWithoutOwner) {
    const struct {
        Text caption;
        std::int32_t style;
        QString expectedCaption;
        QMessageBox::Icon icon;
    } cases[] = {
        {gbkFromUtf8("温馨提示"), messagebox::iconError, "温馨提示", QMessageBox::Critical},
        {Text(), messagebox::iconError, "信息：", QMessageBox::Critical},
        {"t", messagebox::iconWarning, "t", QMessageBox::Warning},
        {"t", messagebox::okOnly, "t", QMessageBox::NoIcon},
    };
    for (const auto& c : cases) {
        QString caption;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        bool ownerless = false;
        Qt::WindowModality modality = Qt::NonModal;
        // Records what the box shows while it is open, then presses OK to end showMessageBox's
        // modal loop.
        const auto watcher = whenDialogAppears<QMessageBox>([&](QMessageBox& box) {
            caption = box.windowTitle();
            text = box.text();
            icon = box.icon();
            ownerless = box.parentWidget() == nullptr;
            modality = box.windowModality();
            box.button(QMessageBox::Ok)->click();
        });
        // The GBK message must reach the box as the same Chinese text in a QString.
        EXPECT_EQ(showMessageBox(gbkFromUtf8("标题不能为空"), c.style, c.caption),
                  messagebox::pressedOk);
        EXPECT_EQ(caption, c.expectedCaption);
        EXPECT_EQ(text, QString("标题不能为空"));
        EXPECT_EQ(icon, c.icon);
        EXPECT_TRUE(ownerless);
        EXPECT_EQ(modality, Qt::ApplicationModal);
        EXPECT_EQ(watcher.dialogsSeen(), 1);
    }
}

TEST(MessageBoxTest, ReportsTheButtonPressed) {
    // Pressing No in a yes/no box must be reported as pressedNo, not as a cancel or OK.
    const auto watcher = whenDialogAppears<QMessageBox>(
        [](QMessageBox& box) { box.button(QMessageBox::No)->click(); });
    EXPECT_EQ(showMessageBox("?", messagebox::yesNo | messagebox::iconQuestion, "q"),
              messagebox::pressedNo);
}

TEST(FilterTextTest, BecomesQtFilters) {
    const struct {
        std::string filterText; // UTF-8
        QString expected;
    } cases[] = {
        // A description that names its pattern already is shown as it stands.
        {"jpg图像文件(*.jpg)|*.jpg", "jpg图像文件(*.jpg)"},
        {"jpg图像文件(*.jpg)|*.jpg  \t", "jpg图像文件(*.jpg)"},
        {"JPEG (*.jpg) |*.jpg", "JPEG (*.jpg)"},
        // One that names another pattern, or none, gets its own.
        {"Pictures (*.png)|*.jpg", "Pictures (*.png) (*.jpg)"},
        {"jpg图像文件(*.jpg)|*.jpeg", "jpg图像文件(*.jpg) (*.jpeg)"},
        {"JPEG|*.jpg;*.jpeg|All|*", "JPEG (*.jpg;*.jpeg);;All (*)"},
        {"JPEG(*.jpg)|*.jpg|All|*", "JPEG(*.jpg);;All (*)"},
        {"JPEG|*.jpg||", "JPEG (*.jpg)"},
        {"lonely description", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        // Each filter is passed as GBK, as the callers store it.
        EXPECT_EQ(qtFilterFromFilterText(gbkFromUtf8(c.filterText)), c.expected) << c.filterText;
    }
}

class OpenFileDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The files must exist for the dialog to accept them; one has a non-ASCII name, to check
        // the path's encoding both ways.
        std::ofstream(folder.native("照片.jpg")) << "x";
        std::ofstream(folder.native("other.jpg")) << "y";
        dialog.title = gbkFromUtf8("选择图片");
        dialog.filter = gbkFromUtf8("jpg图像文件(*.jpg)|*.jpg");
    }
    testing::ScratchFolder folder;
    OpenFileDialog dialog;
};

TEST_F(OpenFileDialogTest, OkStoresThePathAndOffersItNextTime) {
    QString title;
    QStringList filters;
    QString shownFilter;
    {
        const auto watcher = whenDialogAppears<QFileDialog>([&](QFileDialog& box) {
            title = box.windowTitle();
            filters = box.nameFilters();
            // The type combo box is looked up by its object name and may be absent, so its text is
            // read only when it is found.
            if (const auto* types = box.findChild<QComboBox*>("fileTypeCombo")) {
                shownFilter = types->currentText();
            }
            return answerFileDialog(box, QString::fromStdString(folder.native("照片.jpg")));
        });
        ASSERT_TRUE(chooseOpenFile(dialog));
    }
    EXPECT_EQ(dialog.fileName, folder.text("照片.jpg"));
    EXPECT_EQ(title, QString("选择图片"));
    EXPECT_EQ(filters, QStringList{"jpg图像文件(*.jpg)"});
    EXPECT_EQ(shownFilter, QString("jpg图像文件(*.jpg)")) << "the pattern is shown twice";

    QString offered;
    // The second opening must preselect the last path. Rejecting it acts as Cancel.
    const auto watcher = whenDialogAppears<QFileDialog>([&](QFileDialog& box) {
        offered = box.selectedFiles().value(0);
        box.reject();
    });
    EXPECT_FALSE(chooseOpenFile(dialog));
    EXPECT_EQ(offered.toStdString(), folder.native("照片.jpg").string());
    EXPECT_EQ(dialog.fileName, folder.text("照片.jpg")) << "cancel keeps the last path";
}

// Each opening gives the file chosen in it, not the one offered from the last time, also when
// the next file lies in another folder or does not exist yet.
TEST_F(OpenFileDialogTest, EachChoiceReplacesTheLastOne) {
    std::filesystem::create_directory(folder.native("子"));
    std::ofstream(folder.native("子/third.jpg")) << "z";
    // The list moves across folders, repeats an earlier file and ends with one that does not
    // exist, so an offered path cannot be mistaken for a new choice.
    const char* choices[] = {"照片.jpg", "other.jpg", "子/third.jpg", "照片.jpg", "missing.jpg"};
    for (const char* choice : choices) {
        const auto watcher = whenDialogAppears<QFileDialog>([&](QFileDialog& box) {
            return answerFileDialog(box, QString::fromStdString(folder.native(choice)));
        });
        EXPECT_TRUE(chooseOpenFile(dialog)) << choice;
        EXPECT_EQ(dialog.fileName, folder.text(choice)) << choice;
        EXPECT_EQ(watcher.dialogsSeen(), 1) << choice;
    }
}

TEST_F(OpenFileDialogTest, PathThatGbkCannotNameIsNotTaken) {
    // A known path is set first, so the test can see a refused choice leave it in place.
    dialog.fileName = folder.text("other.jpg");
    const auto watcher = whenDialogAppears<QFileDialog>([&](QFileDialog& box) {
        // A name that GBK cannot encode, so chooseOpenFile must refuse it.
        return answerFileDialog(box, QString::fromStdString(folder.native("\xF0\x9F\x98\x80.jpg")));
    });
    EXPECT_FALSE(chooseOpenFile(dialog));
    EXPECT_EQ(dialog.fileName, folder.text("other.jpg"));
}

// A dialog that its act never answers is closed by the watcher, and the test is told, instead
// of the call under test waiting for ever.
void chooseWithAnActThatNeverAnswers(OpenFileDialog& dialog) {
    // The act never answers, so after 300 ms the watcher rejects the dialog and adds a non-fatal
    // failure.
    const auto watcher = whenDialogAppears<QFileDialog>([](QFileDialog&) { return false; },
                                                        std::chrono::milliseconds(300));
    EXPECT_FALSE(chooseOpenFile(dialog));
}

TEST_F(OpenFileDialogTest, DialogLeftUnansweredIsClosedAndFails) {
    // gtest-spi does not let the statement in EXPECT_NONFATAL_FAILURE refer to local variables, so
    // the fixture's dialog is reached through a static pointer.
    static OpenFileDialog* shared = nullptr;
    shared = &dialog;
    EXPECT_NONFATAL_FAILURE(chooseWithAnActThatNeverAnswers(*shared), "never ready for its answer");
}

} // namespace
} // namespace zanvik
