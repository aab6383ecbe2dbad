#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <stdlib.h>

// A folder of its own for one test, with the journal's path in it; removed with what it holds,
// whatever modes the test left on it.
class JournalFolder {
public:
    explicit JournalFolder(const char* prefix = "qel-journal")
    {
        std::string name =
            (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        EXPECT_NE(::mkdtemp(name.data()), nullptr);
        m_path = name;
    }
    ~JournalFolder()
    {
        std::error_code error;
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, error);
        std::filesystem::remove_all(m_path, error);
    }
    JournalFolder(const JournalFolder&) = delete;
    JournalFolder& operator=(const JournalFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path Log() const { return m_path / "QEL.LOG"; }
    // Names in the folder other than QEL.LOG: what a rewrite may have left behind.
    std::vector<std::string> Others() const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(m_path))
            if (e.path().filename() != "QEL.LOG")
                names.push_back(e.path().filename().string());
        return names;
    }

private:
    std::filesystem::path m_path;
};
