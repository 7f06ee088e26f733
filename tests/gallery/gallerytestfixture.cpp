/*
 * Provides the gallery tests' fixture and helpers: a cache folder that is emptied when constructed
 * and removed when destroyed, a JPEG padded to an exact byte size, and GBK conversion for the
 * wire. SetUp resets the process state, puts a text marker on the clipboard, and opens a window
 * that must connect to the loopback listener. Each later step sends a message through `server`,
 * then pumps the UI thread until the window reacts. Captions are recorded through the title-change
 * connection made in openWindow. closeWindow runs before every reopen and in TearDown, so at most
 * one fixture window is open.
 */
#include "tests/gallery/gallerytestfixture.h"

#include "app/processstate.h"
#include "foundation/services/folders.h"
#include "foundation/values/gbkcodec.h"
#include "gallery/gallerytexts.h"
#include "protocol/streamframes.h"
#include "tests/link/eventpump.h"
#include "tests/support/filecontents.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <fstream>
#include <iterator>

namespace zanvik::testing {

namespace fs = std::filesystem;

CacheFolder::CacheFolder() : path_(runDirectory() / "images") {
    // Removing first means files left by an earlier run never survive into a test; the throwing
    // overloads make a failure here fail the setup.
    fs::remove_all(path_);
    fs::create_directory(path_);
}

CacheFolder::~CacheFolder() {
    std::error_code ignored;
    // Uses the non-throwing overload because a destructor must not throw.
    fs::remove_all(path_, ignored);
}

fs::path CacheFolder::runDirectory() {
    // The run directory comes back as GBK bytes, so it is converted to UTF-8 before it becomes a
    // path.
    return fs::path(utf8FromGbk(zanvik::runDirectory()));
}

fs::path CacheFolder::fileOf(std::string_view titleUtf8) const {
    return path_ / (std::string(titleUtf8) + ".jpg");
}

std::vector<std::string> CacheFolder::names() const {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(path_)) {
        names.push_back(entry.path().filename().string());
    }
    std::ranges::sort(names);
    return names;
}

std::string commentPaddedJpeg(std::size_t size, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(30, 140, 200));
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 80);
    // A comment segment right after the start marker: FF FE, a two-byte length that counts
    // itself, then the filling.
    const std::size_t segment = size - static_cast<std::size_t>(encoded.size());
    EXPECT_GE(segment, 4u);
    // Below 4 there is no room for the length field. Above 65537 the length no longer fits in two
    // bytes.
    EXPECT_LE(segment, 65537u);
    const std::size_t length = segment - 2;
    std::string jpeg(encoded.constData(), 2);
    jpeg += "\xFF\xFE";
    // The length is stored high byte first.
    jpeg += static_cast<char>(length >> 8);
    jpeg += static_cast<char>(length & 0xFF);
    jpeg += std::string(length - 2, 'z');
    jpeg.append(encoded.constData() + 2, static_cast<std::size_t>(encoded.size()) - 2);
    EXPECT_EQ(jpeg.size(), size);
    return jpeg;
}

void writeWholeFile(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string gbk(std::string_view utf8) {
    return std::string(gbkFromUtf8(utf8).bytes());
}

void GalleryTest::SetUp() {
    resetProcessState();
    // clipboardUntouched compares against this text, so a picture copied by the window shows up as
    // a change.
    QGuiApplication::clipboard()->setText(QString::fromStdString(clipboardMarker));
    ASSERT_NE(listener.port(), 0);
    openWindow(listener.port(), true);
}

void GalleryTest::TearDown() {
    closeWindow();
}

void GalleryTest::openWindow(int port, bool expectConnection) {
    closeWindow();
    definition.emplace(
        gallery::galleryWindowDefinitionFor(gallery::ServerEndpoint{"127.0.0.1", port}));
    ASSERT_TRUE(loadWindow(*definition, Modality::Modeless));
    window = zanvik::openWindow(*definition);
    ASSERT_NE(window, nullptr);
    captions.clear();
    // Using the widget as context drops the lambda with the widget. Each title change is appended
    // in order.
    QObject::connect(window->widget(), &QWidget::windowTitleChanged, window->widget(),
                     [this](const QString& title) { captions.push_back(title.toStdString()); });
    window->widget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window->widget()));
    if (expectConnection) {
        server = listener.accept(2s);
        ASSERT_TRUE(server.valid());
        // A server made to the tagged protocol: it reads the streamed mode's announcement and
        // ignores it; the list request follows at once, without waiting for an answer.
        const std::string announcement(protocol::streamAnnouncement);
        // 13 is the length of "[reqimgtitle]", which arrives right after the announcement.
        ASSERT_EQ(server.receive(announcement.size() + 13, 2s), announcement + "[reqimgtitle]");
    }
}

void GalleryTest::closeWindow() {
    if (window != nullptr && zanvik::openWindow(*definition) == window) {
        window->close();
    }
    // Lets the close be handled before a new window opens or the test ends.
    processPendingEvents();
    window = nullptr;
}

std::vector<std::string> GalleryTest::arrive(std::string_view bytes) {
    // A title-change signal fires only when the title differs. Resetting to "-" first means an
    // arrival caption equal to the current one is still recorded.
    window->setCaption(Text("-"));
    captions.clear();
    EXPECT_TRUE(server.send(bytes));
    // Stops at the first recorded caption. The following processPendingEvents collects any further
    // captions from the same handling.
    EXPECT_TRUE(pumpUntil([this] { return !captions.empty(); }, 5s)) << "no arrival handled";
    processPendingEvents();
    return captions;
}

std::string GalleryTest::sent(std::chrono::milliseconds quiet) {
    return server.receiveUntilQuiet(quiet);
}

void GalleryTest::select(int index) {
    QListWidget* box = list();
    ASSERT_LT(index, box->count());
    // Scrolling first puts the item's rectangle inside the viewport, so the click at its centre
    // lands on it.
    box->scrollToItem(box->item(index));
    const QRect place = box->visualItemRect(box->item(index));
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, place.center());
    processPendingEvents();
}

void GalleryTest::fillList(std::string_view titlesUtf8) {
    arrive("[reqimgtitle]" + gbk(titlesUtf8));
}

void GalleryTest::download(int index, const std::vector<std::string>& parts) {
    select(index);
    // 12 is the length of "[reqimgdata]". The title that follows the tag is not checked.
    ASSERT_EQ(sent().substr(0, 12), "[reqimgdata]");
    for (const std::string& part : parts) {
        arrive(part);
        // Each part must be answered with "[nextimgdata]" (13 bytes) before the next part is sent.
        ASSERT_EQ(server.receive(13, 2s), "[nextimgdata]");
    }
    arrive("[/nextimgdata]");
}

std::string GalleryTest::caption() const {
    return window->widget()->windowTitle().toStdString();
}

QListWidget* GalleryTest::list() const {
    return qobject_cast<QListWidget*>(window->control(gallery::listBoxName).widget());
}

bool GalleryTest::listEnabled() const {
    // Requires both the control's own disabled flag and the Qt widget's enabled state to allow
    // use.
    return !window->control(gallery::listBoxName).disabled() && list()->isEnabled();
}

std::vector<std::string> GalleryTest::listEntries() const {
    std::vector<std::string> entries;
    for (int i = 0; i < list()->count(); ++i) {
        entries.push_back(list()->item(i)->text().toStdString());
    }
    return entries;
}

QImage GalleryTest::clipboardImage() const {
    return QGuiApplication::clipboard()->image();
}

bool GalleryTest::clipboardUntouched() const {
    return QGuiApplication::clipboard()->text().toStdString() == clipboardMarker;
}

void GalleryTest::clickButton(std::string_view name) {
    auto* button = qobject_cast<QPushButton*>(window->control(name).widget());
    // qobject_cast yields null when the control is not a push button, and the assertion stops the
    // test there.
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    processPendingEvents();
}

} // namespace zanvik::testing
