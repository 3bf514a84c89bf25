/*
 * Keeps a one-line bar on standard error, redrawn in place by returning to the start of the line.
 * The caller reports its running count through update, which decides whether a redraw is due and
 * passes the count to draw. Once a bar has been shown, the destructor erases it.
 */
#include "tools/shelvix-host/commands/progress_bar.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

#include "tools/shelvix-host/audio_io/interrupt_cleanup.h"

namespace shelvix_host {

ProgressBar::ProgressBar(int64_t total, std::string label)
    : total_(total)
    , label_(std::move(label))
    , terminal_(isatty(STDERR_FILENO) == 1)
    , start_(Clock::now())
{
}

ProgressBar::~ProgressBar()
{
    if (shown_) {
        setProgressLineShown(false);
        std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
    }
}

void ProgressBar::update(int64_t done)
{
    if (!terminal_ || total_ <= 0)
        return;
    const Clock::time_point now = Clock::now();
    // Nothing appears in the first second; after the first bar, redraws come at least 100 ms
    // apart.
    if (now - start_ < std::chrono::seconds(1) || (shown_ && now - lastDraw_ < std::chrono::milliseconds(100)))
        return;
    lastDraw_ = now;
    shown_ = true;
    setProgressLineShown(true);  // for Ctrl-C to clear
    draw(done);
}

void ProgressBar::draw(int64_t done)
{
    constexpr int width = 40;
    const double fraction = std::min(1.0, static_cast<double>(done) / static_cast<double>(total_));
    const int filled = static_cast<int>(fraction * width);
    const double elapsed = std::chrono::duration<double>(Clock::now() - start_).count();
    // Assumes a steady pace: 10 s spent on a quarter leaves 10 * 0.75 / 0.25 = 30 s.
    const double remaining = fraction > 0 ? elapsed * (1 - fraction) / fraction : 0;
    char bar[width + 1];
    for (int i = 0; i < width; ++i)
        bar[i] = i < filled ? '#' : '.';
    bar[width] = 0;
    std::fprintf(stderr, "\r%s [%s] %3d%%  %.0f s left\033[K", label_.c_str(), bar, static_cast<int>(fraction * 100),
                 remaining);
    std::fflush(stderr);
}

}  // namespace shelvix_host
