// Times the program's own windows (offscreen: the real gallery and share windows, their link and
// handlers) against a server on the given port, usually through the re-segmenting proxy:
//   window_bench download PORT MODE REPEATS TITLE...  select -> picture on the clipboard
//   window_bench list PORT MODE REPEATS COUNT          "手动拉取列表" -> COUNT entries listed
//   window_bench upload PORT MODE REPEATS FILE         "发送分享" -> the upload has ended
//   window_bench floor PORT REPEATS BYTES              the same bytes on one plain connection
// MODE is "streamed" (the windows agree on it with our server by themselves) or "tagged" (the
// program takes the server for one that refused the streamed mode). Prints one line per figure:
// the name and the median in milliseconds. Exits 1 when a step does not end as it must (a
// picture not on the clipboard, a list short of COUNT entries, an upload not stored), so that a
// set-up that did not happen never prints a figure.
//
// The upload ends, streamed, with the server's word that it stored the picture; tagged, when
// the program has sent "[/img]" (the tagged protocol says nothing more). The floor ends when a
// sink that read every byte answers with one byte; its connection is made before the clock
// starts, as the windows' is.
#include "app/processstate.h"
#include "foundation/services/folders.h"
#include "foundation/values/gbkcodec.h"
#include "foundation/windows/listbox.h"
#include "foundation/windows/windowlayer.h"
#include "gallery/gallerytexts.h"
#include "gallery/gallerywindow.h"
#include "share/shareclient.h"
#include "share/sharetexts.h"
#include "share/sharewindow.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace zanvik;
using Clock = std::chrono::steady_clock;

bool pumpUntil(const std::function<bool()>& done, std::chrono::seconds limit) {
    const auto deadline = Clock::now() + limit;
    while (!done() && Clock::now() < deadline) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return done();
}

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[(values.size() - 1) / 2];
}

std::string captionOf(const Window& window) {
    return utf8FromGbk(window.caption());
}

void chooseMode(int port, const std::string& mode) {
    if (mode == "tagged") {
        processState().streamRefusals.remember("127.0.0.1:" + std::to_string(port));
    }
}

link::ConnectRoutine connectTo(int port) {
    return [port](ImageServerLink& link) { return link.connectTo(Text("127.0.0.1"), port); };
}

void click(QWidget* widget, QPoint at = {}) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at);
}

// The gallery, opened and given its first list.
Window* openGallery(const WindowDefinition& definition) {
    if (!loadWindow(definition, Modality::Modeless)) {
        return nullptr;
    }
    Window* window = openWindow(definition);
    if (window == nullptr ||
        !pumpUntil([&] { return captionOf(*window) == "列表处理完毕！"; }, std::chrono::seconds(120))) {
        std::fprintf(stderr, "the gallery got no list: %s\n",
                     window ? captionOf(*window).c_str() : "no window");
        return nullptr;
    }
    return window;
}

QListWidget* listOf(Window& window) {
    return qobject_cast<QListWidget*>(window.control(gallery::listBoxName).widget());
}

int download(int port, int repeats, const std::vector<std::string>& titles) {
    const auto images = std::filesystem::path(runDirectory().bytes()) / "images";
    std::filesystem::create_directories(images);
    const WindowDefinition definition = gallery::galleryWindowDefinitionFor({"127.0.0.1", port});
    Window* window = openGallery(definition);
    if (window == nullptr) {
        return 1;
    }
    QListWidget* list = listOf(*window);
    for (const std::string& title : titles) {
        const auto found = list->findItems(QString::fromStdString(title), Qt::MatchExactly);
        if (found.isEmpty()) {
            std::fprintf(stderr, "not listed: %s\n", title.c_str());
            return 1;
        }
        std::vector<double> times;
        const int row = list->row(found.front());
        for (int run = 0; run < repeats; ++run) {
            std::filesystem::remove(images / (title + ".jpg"));
            QGuiApplication::clipboard()->setText("nothing");
            if (list->currentRow() == row) {
                // A click on the entry already selected changes nothing: select another first.
                QListWidgetItem* other = list->item((row + 1) % list->count());
                list->scrollToItem(other);
                click(list->viewport(), list->visualItemRect(other).center());
                pumpUntil([&] { return !window->control(gallery::listBoxName).disabled(); },
                          std::chrono::seconds(300));
            }
            list->scrollToItem(found.front());
            const QPoint at = list->visualItemRect(found.front()).center();
            const auto start = Clock::now();
            click(list->viewport(), at);
            const bool done = pumpUntil(
                [&] {
                    return captionOf(*window) == "图片已经下载完毕！" &&
                           !QGuiApplication::clipboard()->image().isNull();
                },
                std::chrono::seconds(300));
            times.push_back(millisecondsSince(start));
            if (!done) {
                std::fprintf(stderr, "%s did not reach the clipboard: %s\n", title.c_str(),
                             captionOf(*window).c_str());
                return 1;
            }
        }
        std::printf("download %s %.2f\n", title.c_str(), median(times));
        // The same with the picture in the cache: what the window does with a picture it has
        // (read, decode, show, copy), with no network at all.
        std::vector<double> local;
        for (int run = 0; run < repeats; ++run) {
            QListWidgetItem* other = list->item((row + 1) % list->count());
            std::filesystem::remove(images / (other->text().toStdString() + ".jpg"));
            list->scrollToItem(other);
            click(list->viewport(), list->visualItemRect(other).center());
            pumpUntil([&] { return !window->control(gallery::listBoxName).disabled(); },
                      std::chrono::seconds(300));
            QGuiApplication::clipboard()->setText("nothing");
            list->scrollToItem(found.front());
            const auto start = Clock::now();
            click(list->viewport(), list->visualItemRect(found.front()).center());
            const bool done = pumpUntil(
                [&] { return !QGuiApplication::clipboard()->image().isNull(); },
                std::chrono::seconds(60));
            local.push_back(millisecondsSince(start));
            if (!done || captionOf(*window).rfind("已将【", 0) != 0) {
                std::fprintf(stderr, "%s was not taken from the cache\n", title.c_str());
                return 1;
            }
        }
        std::printf("cached %s %.2f\n", title.c_str(), median(local));
    }
    window->close();
    std::filesystem::remove_all(images);
    return 0;
}

int list(int port, int repeats, int count) {
    const WindowDefinition definition = gallery::galleryWindowDefinitionFor({"127.0.0.1", port});
    Window* window = openGallery(definition);
    if (window == nullptr) {
        return 1;
    }
    QListWidget* box = listOf(*window);
    auto* pull = qobject_cast<QPushButton*>(window->control(gallery::pullListButtonName).widget());
    std::vector<double> times;
    for (int run = 0; run < repeats; ++run) {
        window->setCaption(Text("-"));
        box->clear();
        const auto start = Clock::now();
        click(pull);
        const bool done = pumpUntil(
            [&] { return captionOf(*window) == "列表处理完毕！" && box->count() == count; },
            std::chrono::seconds(120));
        times.push_back(millisecondsSince(start));
        if (!done) {
            std::fprintf(stderr, "%d of %d titles listed\n", box->count(), count);
            return 1;
        }
    }
    std::printf("list %d %.2f\n", count, median(times));
    window->close();
    return 0;
}

int upload(int port, int repeats, const std::string& file, bool streamed) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const WindowDefinition definition =
        share::shareWindowDefinitionWith(connectTo(port), std::chrono::seconds(60));
    if (bytes.empty() || !loadWindow(definition, Modality::Modeless)) {
        return 1;
    }
    Window* window = openWindow(definition);
    const auto wanted = streamed ? link::ServerClient::Mode::streamed : link::ServerClient::Mode::tagged;
    share::ShareClient& client = share::shareClient(*window);
    if (!pumpUntil([&] { return client.server().mode() == wanted; }, std::chrono::seconds(10))) {
        std::fprintf(stderr, "the window and the server did not agree on the mode\n");
        return 1;
    }
    auto* send = qobject_cast<QPushButton*>(window->control(share::sendButtonName).widget());
    window->control(share::pathBoxName).setText(gbkFromUtf8(file));
    std::vector<double> times;
    for (int run = 0; run < repeats; ++run) {
        const std::string title = "基准上传" + std::to_string(Clock::now().time_since_epoch().count());
        window->control(share::titleBoxName).setText(gbkFromUtf8(title));
        processState().uploadBuffer = ByteBuffer::fromString(bytes);
        window->setCaption(Text("-"));
        const auto start = Clock::now();
        click(send);
        const bool done = pumpUntil(
            [&] {
                return !client.uploadUnderWay() && captionOf(*window) != "-";
            },
            std::chrono::seconds(300));
        times.push_back(millisecondsSince(start));
        const std::string ended = captionOf(*window);
        const std::string expected = streamed ? "分享成功：【" + title + "】"
                                              : "已发送：" + std::to_string(bytes.size()) + "/0/100%";
        if (!done || ended != expected) {
            std::fprintf(stderr, "the upload ended with \"%s\"\n", ended.c_str());
            return 1;
        }
    }
    std::printf("upload %zu %.2f\n", bytes.size(), median(times));
    window->close();
    return 0;
}

int floor(int port, int repeats, std::size_t size) {
    const std::string bytes(size, 'f');
    std::vector<double> times;
    for (int run = 0; run < repeats; ++run) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            std::fprintf(stderr, "the floor's sink is not there\n");
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200)); // settled, as the windows'
        const auto start = Clock::now();
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) {
                return 1;
            }
            sent += static_cast<std::size_t>(n);
        }
        char answer = 0;
        const bool answered = ::recv(fd, &answer, 1, 0) == 1;
        times.push_back(millisecondsSince(start));
        ::close(fd);
        if (!answered) {
            std::fprintf(stderr, "the sink did not answer\n");
            return 1;
        }
    }
    std::printf("floor %zu %.2f\n", size, median(times));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: see the top of window_bench.cpp\n");
        return 2;
    }
    const std::string what = argv[1];
    const int port = std::atoi(argv[2]);
    if (what == "floor") {
        return floor(port, std::atoi(argv[3]), static_cast<std::size_t>(std::atol(argv[4])));
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::string mode = argv[3];
    const int repeats = std::atoi(argv[4]);
    WindowLayer layer(argc, argv);
    chooseMode(port, mode);
    if (what == "download") {
        return download(port, repeats, std::vector<std::string>(argv + 5, argv + argc));
    }
    if (what == "list" && argc > 5) {
        return list(port, repeats, std::atoi(argv[5]));
    }
    if (what == "upload" && argc > 5) {
        return upload(port, repeats, argv[5], mode == "streamed");
    }
    std::fprintf(stderr, "unknown: %s\n", what.c_str());
    return 2;
}
