#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A folder of the fuzz process's own (in memory when /dev/shm exists), removed at exit. The
// readers under test take file paths, so each input is written here first.
class FuzzScratch {
public:
    static FuzzScratch& shared();

    const std::string& dir() const { return dir_; }
    // Writes the input as `name` in the folder (replacing it) and returns its path.
    std::string write(const std::string& name, const std::uint8_t* data, std::size_t size) const;

private:
    FuzzScratch();
    ~FuzzScratch();
    std::string dir_;
};
