// The program reads no command line: options that the toolkit would take for itself from it
// change nothing. One window layer per process, so this is a program of its own.
#include "foundation/windows/windowlayer.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace zanvik {
namespace {

const WindowDefinition& plainWindow() {
    static const WindowDefinition definition{.caption = "plain", .outerSize = {206, 128}};
    return definition;
}

TEST(ToolkitArguments, OnlyTheProgramsNameReachesTheToolkit) {
    char name[] = "zanvik";
    char titleOption[] = "-qwindowtitle";
    char title[] = "Hello";
    char reverse[] = "-reverse";
    char styleOption[] = "-style";
    char style[] = "windows";
    char* argv[] = {name, titleOption, title, reverse, styleOption, style, nullptr};
    int argc = 6;
    WindowLayer layer(argc, argv);

    EXPECT_EQ(QCoreApplication::arguments(), QStringList{"zanvik"});
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight) << "-reverse mirrored it";
    EXPECT_STREQ(argv[1], "-qwindowtitle") << "the caller's command line is left as it was";

    ASSERT_TRUE(loadWindow(plainWindow(), Modality::Modeless));
    Window* window = openWindow(plainWindow());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->widget()->windowTitle(), QString("plain"));
    ASSERT_NE(window->widget()->windowHandle(), nullptr);
    EXPECT_EQ(window->widget()->windowHandle()->title(), QString("plain"));
    EXPECT_EQ(window->widget()->layoutDirection(), Qt::LeftToRight);
    window->close();
    processPendingEvents();
}

} // namespace
} // namespace zanvik
