// A progress bar on the terminal for work that takes more than a second;
// nothing at all when standard error is not a terminal or the work is quick.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace shelvix_host {

class ProgressBar {
public:
    ProgressBar(int64_t total, std::string label);
    ~ProgressBar();  // clears the bar
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void update(int64_t done);

private:
    using Clock = std::chrono::steady_clock;
    void draw(int64_t done);

    int64_t total_;
    std::string label_;
    bool terminal_;
    bool shown_ = false;
    Clock::time_point start_;
    Clock::time_point lastDraw_;
};

}  // namespace shelvix_host
