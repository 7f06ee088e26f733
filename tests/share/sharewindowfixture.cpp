/*
 * Sets up each share-window test. SetUp clears the process state, opens the window with its link
 * pointed at the loopback server's port, and accepts that connection as `peer`, reading the
 * streamed-mode announcement first so that later reads start at the tagged protocol's bytes. The
 * helpers give control text as UTF-8 while the window holds GBK, press buttons with a real mouse
 * click, and answer the open-file dialog through a watcher. The receive helpers handle Qt events
 * between short socket reads, so the window's handlers run while the test waits for bytes.
 */
#include "tests/share/sharewindowfixture.h"

#include "foundation/windows/window.h"
#include "protocol/streamframes.h"
#include "tests/link/eventpump.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QTest>

namespace zanvik::testing {

using namespace std::chrono_literals;

ByteBuffer patternBytes(std::int32_t length) {
    std::string bytes(static_cast<std::size_t>(length), '\0');
    for (std::int32_t i = 0; i < length; ++i) {
        // Adding `length` makes each size its own pattern: length 3 gives the bytes 3, 10, 17,
        // while length 4 gives 4, 11, 18, 25.
        bytes[static_cast<std::size_t>(i)] = static_cast<char>((i * 7 + length) % 256);
    }
    return ByteBuffer::fromString(bytes);
}

void ShareWindowTest::SetUp() {
    resetProcessState();
    ASSERT_GT(server.port(), 0);
    openWindowConnectingTo(server.port());
    acceptConnection();
}

void ShareWindowTest::acceptConnection() {
    peer = server.accept(2s);
    // An ASSERT in a helper returns only from this helper, so the test goes on after a failure
    // here.
    ASSERT_TRUE(peer.valid()) << "the window did not connect";
    // A server made to the tagged protocol: it reads the streamed mode's announcement and
    // ignores it, so the window goes on exactly as the tagged protocol says.
    ASSERT_EQ(receive(protocol::streamAnnouncement.size(), 2s), protocol::streamAnnouncement);
}

void ShareWindowTest::openWindowConnectingTo(int port) {
    definition = std::make_unique<WindowDefinition>(share::shareWindowDefinitionWith(
        [port](ImageServerLink& link) { return link.connectTo(Text("127.0.0.1"), port); }));
    ASSERT_TRUE(loadWindow(*definition, Modality::Modeless));
    window = openWindow(*definition);
    ASSERT_NE(window, nullptr);
}

void ShareWindowTest::TearDown() {
    // `definition` stays null when SetUp stops before opening, and the window is closed only while
    // the layer still has it open.
    if (definition && openWindow(*definition) != nullptr) {
        window->close();
    }
    // Lets the close take effect before the next test loads a window from a new definition.
    processPendingEvents();
}

QWidget* ShareWindowTest::widget(std::string_view name) const {
    return window->control(name).widget();
}

std::string ShareWindowTest::text(std::string_view name) const {
    return utf8FromGbk(window->control(name).text());
}

std::string ShareWindowTest::caption() const {
    return utf8FromGbk(window->caption());
}

void ShareWindowTest::setText(std::string_view name, std::string_view utf8) {
    window->control(name).setText(gbkFromUtf8(utf8));
}

void ShareWindowTest::press(std::string_view button) {
    QTest::mouseClick(widget(button), Qt::LeftButton);
}

ShareWindowTest::DialogSeen ShareWindowTest::browseChoosing(const std::string& nativePath) {
    DialogSeen seen;
    const auto watcher = whenDialogAppears<QFileDialog>(
        [&seen, path = QString::fromStdString(nativePath)](QFileDialog& box) {
            seen.title = box.windowTitle().toStdString();
            seen.filters = box.nameFilters().join(";;").toStdString();
            return answerFileDialog(box, path);
        });
    // Presses the browse button by its control name, as the window layer knows it.
    press("按钮1");
    EXPECT_EQ(watcher.dialogsSeen(), 1) << "the browse button opens one open-file dialog";
    return seen;
}

void ShareWindowTest::serverSends(std::string_view bytes) {
    ASSERT_TRUE(peer.send(bytes));
}

std::string ShareWindowTest::receive(std::size_t count, std::chrono::milliseconds limit) {
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // Gives up at the deadline and returns what did arrive, so a failed comparison shows the
    // partial bytes.
    while (got.size() < count && std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // Asks only for the bytes still missing, so anything after `count` stays for the next
        // receive.
        got += peer.receive(count - got.size(), 2ms);
    }
    return got;
}

std::string ShareWindowTest::receiveUntilQuiet(std::chrono::milliseconds quiet) {
    std::string got;
    auto lastByte = std::chrono::steady_clock::now();
    // Each arrival restarts the quiet period, so with the default 150 ms a silent window yields ""
    // after about 150 ms.
    while (std::chrono::steady_clock::now() - lastByte < quiet) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        const std::string more = peer.receive(1 << 16, 2ms);
        if (!more.empty()) {
            got += more;
            lastByte = std::chrono::steady_clock::now();
        }
    }
    return got;
}

bool ShareWindowTest::captionBecomes(std::string_view utf8) {
    return pumpUntil([&] { return caption() == utf8; }, 5s);
}

} // namespace zanvik::testing
