/*
 * Creates, fills, reads and removes a per-test temporary folder, and sets the current directory
 * for a scope: TempDir's constructor makes a uniquely named folder, its file helpers resolve names
 * against it, and its destructor removes it; ScopedCurrentDir restores the directory it saw first.
 */
#include "support/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace test {

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "rt-test-XXXXXX").string();
    // mkdtemp fills in the X's in place, so pattern then names the folder it made.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir()
{
    std::error_code ec;
    // Tests may leave read-only folders behind; make them writable first.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    }
    // The folder itself too, which the iterator does not visit.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& relative, const std::string& bytes) const
{
    const auto file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::string TempDir::read(const std::string& relative) const
{
    std::ifstream in(path_ / relative, std::ios::binary);
    // A missing file leaves the stream failed, which gives an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> TempDir::readLines(const std::string& relative) const
{
    std::vector<std::string> lines;
    std::istringstream in(read(relative));
    // "a\nb\n" gives two lines, and a last line without a line feed still counts.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

ScopedCurrentDir::ScopedCurrentDir(const std::filesystem::path& dir)
    : previous_(std::filesystem::current_path())
{
    std::filesystem::current_path(dir);
}

ScopedCurrentDir::~ScopedCurrentDir()
{
    std::error_code ec;
    // Errors are ignored, so this destructor does not throw.
    std::filesystem::current_path(previous_, ec);
}

} // namespace test
