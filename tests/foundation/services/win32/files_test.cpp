// The file services on Windows: the ANSI file functions given GBK paths as they are, with the
// same results as on Linux, and the names of devices refused.
#include "foundation/services/files.h"
#include "foundation/values/gbkcodec.h"
#include "foundation/values/operations.h"
#include "tests/support/byteview.h"
#include "tests/support/scratchfolder.h"

#include <gtest/gtest.h>
#include <string>
#include <windows.h>

namespace zanvik {
namespace {

using testing::ScratchFolder;

// A scratch folder as a GBK Text, ending without a separator.
struct Folder {
    ScratchFolder scratch;
    Text path = Text(scratch.path().string());
    Text file(std::string_view gbkName) const {
        return concatText(path, Text("\\"), Text(gbkName));
    }
};

// How the system names the entries of the folder, read with the wide functions: the Unicode
// names, so that a GBK name that went through the wrong code page shows.
std::wstring onlyEntryOf(const Text& folder) {
    WIN32_FIND_DATAW entry{};
    const std::wstring pattern =
        std::wstring(folder.bytes().begin(), folder.bytes().end()) + L"\\*";
    const HANDLE search = ::FindFirstFileW(pattern.c_str(), &entry);
    std::wstring found;
    if (search == INVALID_HANDLE_VALUE) {
        return found;
    }
    do {
        const std::wstring name = entry.cFileName;
        if (name != L"." && name != L"..") {
            found = name;
        }
    } while (::FindNextFileW(search, &entry) != 0);
    ::FindClose(search);
    return found;
}

TEST(WindowsFiles, TheAnsiCodePageIsGbk) {
    // Everything below relies on it: Wine takes it from LANG=zh_CN.UTF-8.
    EXPECT_EQ(::GetACP(), 936U);
}

TEST(WindowsFiles, GbkNamesAreWrittenReadAndDeletedAsThoseNames) {
    const struct {
        const char* utf8Name;
        const wchar_t* systemName;
    } cases[] = {
        {"plain.jpg", L"plain.jpg"},
        {"图片.jpg", L"\u56FE\u7247.jpg"},
        {"孩子 你需要治疗.jpg", L"\u5B69\u5B50 \u4F60\u9700\u8981\u6CBB\u7597.jpg"},
        // The second byte of 癨 (B0 5C) is the byte of "\".
        {"癨.jpg", L"\u7668.jpg"},
    };
    for (const auto& c : cases) {
        const Folder folder;
        const Text path = folder.file(gbkFromUtf8(c.utf8Name).bytes());
        const ByteBuffer bytes = ByteBuffer::fromString(std::string("BM\0\x01\xFF", 5));
        ASSERT_TRUE(writeFileBytes(path, bytes)) << c.utf8Name;
        EXPECT_EQ(onlyEntryOf(folder.path), c.systemName) << c.utf8Name;
        EXPECT_TRUE(fileExists(path)) << c.utf8Name;
        EXPECT_EQ(readFileBytes(path), bytes) << c.utf8Name;
        EXPECT_TRUE(deleteFile(path)) << c.utf8Name;
        EXPECT_FALSE(fileExists(path)) << c.utf8Name;
        EXPECT_TRUE(readFileBytes(path).empty()) << c.utf8Name;
    }
}

TEST(WindowsFiles, WritingJoinsTheBuffersAndReplacesAnOlderFile) {
    const Folder folder;
    const Text path = folder.file("a1.jpg");
    ASSERT_TRUE(writeFileBytes(path, ByteBuffer::fromString("a much longer older content")));
    EXPECT_TRUE(writeFileBytes(path, ByteBuffer::fromString("one"), ByteBuffer(),
                               ByteBuffer::fromString(std::string("\0two", 4))));
    EXPECT_EQ(readFileBytes(path).asStringView(), std::string_view("one\0two", 7));
}

TEST(WindowsFiles, AnEmptyBufferMakesAnEmptyFileThatReadsAsNothing) {
    const Folder folder;
    const Text path = folder.file("empty.jpg");
    EXPECT_TRUE(writeFileBytes(path, ByteBuffer()));
    EXPECT_TRUE(fileExists(path));
    EXPECT_TRUE(readFileBytes(path).empty());
}

TEST(WindowsFiles, WhatIsNoFileReadsAsNothingAndIsNotWritten) {
    const Folder folder;
    const Text missingFolder = folder.file("missing");
    const Text cases[] = {
        Text(), folder.file("missing.jpg"),
        folder.path,                                // a folder
        concatText(missingFolder, Text("\\a.jpg")), // in a folder that does not exist
    };
    for (const Text& path : cases) {
        EXPECT_TRUE(readFileBytes(path).empty()) << path.bytes();
    }
    EXPECT_FALSE(writeFileBytes(Text(), ByteBuffer::fromString("x")));
    EXPECT_FALSE(writeFileBytes(folder.path, ByteBuffer::fromString("x")));
    EXPECT_FALSE(
        writeFileBytes(concatText(missingFolder, Text("\\a.jpg")), ByteBuffer::fromString("x")));
    EXPECT_FALSE(fileExists(missingFolder)); // the missing folder was not made
    EXPECT_FALSE(deleteFile(folder.path));   // a folder is not deleted
    EXPECT_TRUE(fileExists(folder.path));
}

TEST(WindowsFiles, DeviceNamesAreNeverOpened) {
    const Folder folder;
    const char* const names[] = {"NUL",     "nul.jpg",  "CON", "con .jpg",
                                 "AUX.jpg", "COM1.jpg", "LPT1"};
    for (const char* name : names) {
        const Text path = folder.file(name);
        EXPECT_FALSE(writeFileBytes(path, ByteBuffer::fromString("x"))) << name;
        EXPECT_TRUE(readFileBytes(path).empty()) << name;
        EXPECT_FALSE(fileExists(path)) << name;
        EXPECT_FALSE(deleteFile(path)) << name;
    }
    EXPECT_FALSE(fileExists(folder.file("*"))); // nothing was made in the folder
}

TEST(WindowsFiles, ExistenceTakesFoldersAndPatternsButNotDotEntries) {
    const Folder folder;
    EXPECT_FALSE(fileExists(folder.file("*")));
    EXPECT_TRUE(fileExists(folder.path));
    ASSERT_TRUE(
        writeFileBytes(folder.file(gbkFromUtf8("图片.jpg").bytes()), ByteBuffer::fromString("x")));
    const struct {
        const char* utf8Pattern;
        bool exists;
    } cases[] = {
        {"*.jpg", true},  {"*", true},       {"图?.jpg", true}, {"图片.*", true},
        {"*.png", false}, {"图.jpg", false}, {"??.png", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fileExists(folder.file(gbkFromUtf8(c.utf8Pattern).bytes())), c.exists)
            << c.utf8Pattern;
    }
}

TEST(WindowsFiles, OnlyTheExactSpellingOfANameIsThatEntry) {
    const Folder folder;
    ASSERT_TRUE(writeFileBytes(folder.file("Cat.jpg"), ByteBuffer(testing::bytesOf("cat"))));
    // The system itself opens the file by any letter case: that is what this tells apart.
    ASSERT_TRUE(fileExists(folder.file("cat.jpg")));
    const struct {
        const char* name;
        bool exact;
    } cases[] = {
        {"Cat.jpg", true},  {"cat.jpg", false}, {"CAT.JPG", false},
        {"Cat.jp?", false}, {"Dog.jpg", false}, {"nul.jpg", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(entrySpelledExactly(folder.file(c.name)), c.exact) << c.name;
    }
}

} // namespace
} // namespace zanvik
