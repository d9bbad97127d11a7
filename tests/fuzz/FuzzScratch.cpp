/*
 * Makes one private temporary folder per process, in /dev/shm when that is a directory and in the
 * system temporary directory otherwise, and writes each fuzz input into it as a named file. The
 * folder and everything in it are removed when the static instance is destroyed at exit.
 */
#include "tests/fuzz/FuzzScratch.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace fs = std::filesystem;

FuzzScratch& FuzzScratch::shared() {
    // A function-local static is built on the first call, so no folder exists until a fuzzer asks
    // for one.
    static FuzzScratch scratch;
    return scratch;
}

FuzzScratch::FuzzScratch() {
    std::error_code ec;
    const fs::path base =
        fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "ondix-fuzz-XXXXXX").string();
    // mkdtemp overwrites the XXXXXX in place, so it needs the writable buffer that data() gives.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    dir_ = pattern;
}

FuzzScratch::~FuzzScratch() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing at exit.
    fs::remove_all(dir_, ec);
}

std::string FuzzScratch::write(const std::string& name, const std::uint8_t* data,
                               std::size_t size) const {
    const std::string path = dir_ + "/" + name;
    // "wb" truncates, so the previous input of the same name is replaced.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        std::abort();
    }
    // With size 0 an empty file is written and data is never read.
    if (size > 0 && std::fwrite(data, 1, size, f) != size) {
        std::abort();
    }
    std::fclose(f);
    return path;
}
