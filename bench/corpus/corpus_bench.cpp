// Recognition of pages drawn at random (bench/corpus/random_page.h) through
// the program's road against the tesseract command line on the same files in
// the same run.
//
//   corpus_bench [pages (200)] [worker threads (2)] [seed (from the clock)]
//   corpus_bench draw PAGES SEED FOLDER     only draws the pages into FOLDER (with small copies)
//
// CORPUS_BENCH_LAYOUT=1col|2col|3col|4col|ruled|partly|unruled|magazine draws
// every page in that layout (the script and the rest still drawn).
//
// Each page is written as an image file and read by `Textory IMAGE OUT.txt`
// in a fresh home (the system language set to the page's) and by
// `tesseract IMAGE OUT --psm 3 -l LANGS`, each with one OpenMP thread; the
// worker threads share the pages. Printed per page and per class: character
// accuracy in reading order (whitespace and table frame characters left
// out), word F1 (bag of words), seconds (processor seconds beside them, steadier
// on a busy machine), and on pages read at 90 % or better the share of wrongly
// read characters whose right one is among the engines' candidates (the page
// read once more through the engines on the plane the program makes of the
// file; both alignments, see bench/common/page_scores.h). Then the goals'
// verdicts. Pages failing a goal are kept with their truth, both readings and
// what was drawn in corpus-bench-SEED/ under the current folder
// (CORPUS_BENCH_KEEP=<folder> puts them elsewhere).

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <queue>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "bench/corpus/page_measure.h"
#include "bench/corpus/random_page.h"
#include "bench/common/timed_command.h"

using namespace bench;
namespace fs = std::filesystem;

namespace {

struct Drawn {
    int index = 0;
    RandomPage page;  // without its image once written
    fs::path file;
};

// Pages drawn on the main thread (Qt paints there) and handed to the workers.
class PageQueue {
public:
    void push(Drawn d) {
        std::lock_guard lock(mutex_);
        queue_.push(std::move(d));
        ready_.notify_one();
    }
    void close() {
        std::lock_guard lock(mutex_);
        closed_ = true;
        ready_.notify_all();
    }
    std::optional<Drawn> pop() {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return closed_ || !queue_.empty(); });
        if (queue_.empty()) return std::nullopt;
        Drawn d = std::move(queue_.front());
        queue_.pop();
        return d;
    }
    std::size_t size() {
        std::lock_guard lock(mutex_);
        return queue_.size();
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::queue<Drawn> queue_;
    bool closed_ = false;
};

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

bool chinese(testpages::Script s) { return s != testpages::Script::English; }

// The layout CORPUS_BENCH_LAYOUT asks for; false when it names none.
bool layoutAsked(PageLayout& layout) {
    const char* asked = std::getenv("CORPUS_BENCH_LAYOUT");
    layout = PageLayout::Drawn;
    if (!asked || !*asked) return true;
    const std::map<std::string, PageLayout> names{{"1col", PageLayout::OneColumn},     {"2col", PageLayout::TwoColumns},
                                                  {"3col", PageLayout::ThreeColumns},  {"4col", PageLayout::FourColumns},
                                                  {"ruled", PageLayout::RuledTable},   {"partly", PageLayout::PartlyRuledTable},
                                                  {"unruled", PageLayout::UnruledTable}, {"magazine", PageLayout::Magazine}};
    const auto it = names.find(asked);
    if (it == names.end()) {
        std::fprintf(stderr, "CORPUS_BENCH_LAYOUT=%s names no layout (1col 2col 3col 4col ruled partly unruled magazine)\n", asked);
        return false;
    }
    layout = it->second;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    restartWithOneOpenMpThread(argv);
    PageLayout layout;
    if (!layoutAsked(layout)) return 2;
    if (argc > 1 && std::string(argv[1]) == "draw") {
        // Only draws: the pages, their truth and what was drawn into a folder.
        if (argc < 5) {
            std::fprintf(stderr, "usage: corpus_bench draw PAGES SEED FOLDER\n");
            return 2;
        }
        const int n = std::atoi(argv[2]);
        const unsigned s = static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10));
        const fs::path folder = argv[4];
        fs::create_directories(folder);
        for (int i = 0; i < n; ++i) {
            const RandomPage page = drawRandomPage(s, i, layout);
            const std::string stem = "page-" + std::to_string(i);
            if (!writePage(page, (folder / (stem + "." + pageExtension(page))).string())) return 1;
            std::ofstream(folder / (stem + ".truth.txt")) << page.truth;
            // A small copy to look at.
            page.image.scaledToWidth(1000, Qt::SmoothTransformation).save(QString::fromStdString((folder / (stem + ".view.png")).string()));
            std::printf("%s %s: %s\n", stem.c_str(), page.className.c_str(), page.description.c_str());
        }
        return 0;
    }
    const int pages = argc > 1 ? std::atoi(argv[1]) : 200;
    const int threads = argc > 2 ? std::atoi(argv[2]) : 2;
    const unsigned seed = argc > 3 ? static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10))
                                   : static_cast<unsigned>(std::chrono::system_clock::now().time_since_epoch().count() % 1000000007);
    if (pages < 1 || threads < 1) {
        std::fprintf(stderr, "usage: corpus_bench [pages] [threads] [seed]\n");
        return 2;
    }
    const std::string textory = (fs::path(programFolder()) / "Textory").string();
    if (!fs::exists(textory)) {
        std::fprintf(stderr, "%s is not built\n", textory.c_str());
        return 1;
    }
    if (std::system("command -v tesseract >/dev/null 2>&1") != 0) {
        std::fprintf(stderr, "the tesseract command line is not installed\n");
        return 1;
    }
    std::printf("seed %u (give it as the third argument to draw the same pages again), %d pages, %d worker threads\n", seed,
                pages, threads);
    std::fflush(stdout);
    const fs::path work = fs::temp_directory_path() / ("corpus-bench-" + std::to_string(getpid()));
    fs::create_directories(work);
    const fs::path keep = getenv("CORPUS_BENCH_KEEP") ? fs::path(getenv("CORPUS_BENCH_KEEP"))
                                                      : fs::current_path() / ("corpus-bench-" + std::to_string(seed));

    testpages::ensureGui();
    EngineLibraries engines;
    std::vector<Drawn> done(static_cast<std::size_t>(pages));
    std::vector<PageFigures> figures(static_cast<std::size_t>(pages));
    PageQueue queue;
    std::atomic<int> finished{0};
    // Every page drawn is a readable image: one that Textory cannot start on
    // or read means the road is broken (a library not built, say), and the
    // run stops there rather than score every page as lost.
    std::atomic<int> brokenPage{-1}, brokenStatus{0};
    auto worker = [&](int id) {
        const fs::path own = work / ("worker-" + std::to_string(id));
        fs::create_directories(own);
        while (std::optional<Drawn> d = queue.pop()) {
            if (brokenPage >= 0) continue;
            figures[static_cast<std::size_t>(d->index)] = measurePage(d->page, d->file, textory, own, &engines);
            const int status = figures[static_cast<std::size_t>(d->index)].status;
            if (status == 2 || status == 3) {
                brokenStatus = status;
                brokenPage = d->index;
                continue;
            }
            done[static_cast<std::size_t>(d->index)] = std::move(*d);
            const int n = ++finished;
            if (n % 10 == 0) std::fprintf(stderr, "%d of %d pages read\n", n, pages);
        }
    };
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) pool.emplace_back(worker, t);
    for (int i = 0; i < pages && brokenPage < 0; ++i) {
        // Drawing keeps a few pages ahead of the readers, no more.
        while (queue.size() > static_cast<std::size_t>(threads) * 2) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        Drawn d;
        d.index = i;
        d.page = drawRandomPage(seed, i, layout);
        d.file = work / ("page-" + std::to_string(i) + "." + pageExtension(d.page));
        if (!writePage(d.page, d.file.string())) {
            std::fprintf(stderr, "cannot write %s\n", d.file.c_str());
            return 1;
        }
        d.page.image = QImage();
        queue.push(std::move(d));
    }
    queue.close();
    for (auto& t : pool) t.join();
    if (brokenPage >= 0) {
        std::fprintf(stderr, "Textory could not %s page %d (exit status %d); are its libraries (libConvert among them) built beside it?\n",
                     brokenStatus == 3 ? "read the image of" : "start on", brokenPage.load(), brokenStatus.load());
        fs::remove_all(work);
        return 1;
    }

    // Per page.
    std::printf("\n%5s %-20s %6s %4s %7s %7s %7s %7s %6s %6s %6s %6s  %s\n", "page", "class", "chars", "exit", "ours", "cli",
                "oursW", "cliW", "ours s", "cli s", "cpu", "cand", "verdict");
    int behind = 0;
    std::vector<int> failing;
    for (int i = 0; i < pages; ++i) {
        const PageFigures& f = figures[static_cast<std::size_t>(i)];
        const bool charsBehind = f.ours < f.cli - 0.05, wordsBehind = f.oursWords < f.cliWords - 0.05;
        const bool failed = charsBehind || wordsBehind;
        if (failed) ++behind, failing.push_back(i);
        std::string cand = f.candidatesScored ? (f.wrong ? std::to_string(100 * f.found / f.wrong) + "%" : "-") : "";
        std::printf("%5d %-20s %6d %4d %6.1f%% %6.1f%% %6.1f%% %6.1f%% %6.2f %6.2f %6.2f %6s  %s\n", i,
                    done[static_cast<std::size_t>(i)].page.className.c_str(), f.chars, f.status, 100 * f.ours, 100 * f.cli,
                    100 * f.oursWords, 100 * f.cliWords, f.oursSec, f.cliSec, f.cliCpu > 0 ? f.oursCpu / f.cliCpu : 0.0,
                    cand.c_str(), failed ? (charsBehind && wordsBehind ? "behind (chars, words)" : charsBehind ? "behind (chars)" : "behind (words)") : "");
    }

    // Per class.
    std::map<std::string, std::vector<int>> classes;
    for (int i = 0; i < pages; ++i) classes[done[static_cast<std::size_t>(i)].page.className].push_back(i);
    std::printf("\nmedians per class; seconds and processor seconds summed over the class's pages\n");
    std::printf("%-20s %4s %7s %7s %7s %7s %8s %8s %6s %6s  %s\n", "class", "n", "ours", "cli", "oursW", "cliW", "ours s",
                "cli s", "ratio", "cpu", "verdict");
    std::vector<std::string> classesBehind;
    for (const auto& [name, members] : classes) {
        std::vector<double> o, c, ow, cw;
        double os = 0, cs = 0, oc = 0, cc = 0;
        for (int i : members) {
            const PageFigures& f = figures[static_cast<std::size_t>(i)];
            o.push_back(f.ours), c.push_back(f.cli), ow.push_back(f.oursWords), cw.push_back(f.cliWords);
            os += f.oursSec, cs += f.cliSec, oc += f.oursCpu, cc += f.cliCpu;
        }
        const bool fails = median(o) < median(c) || median(ow) < median(cw);
        if (fails) classesBehind.push_back(name);
        std::printf("%-20s %4zu %6.1f%% %6.1f%% %6.1f%% %6.1f%% %8.1f %8.1f %6.2f %6.2f  %s\n", name.c_str(), members.size(),
                    100 * median(o), 100 * median(c), 100 * median(ow), 100 * median(cw), os, cs, cs > 0 ? os / cs : 0.0,
                    cc > 0 ? oc / cc : 0.0, fails ? "median behind" : "");
    }

    // Candidates and time over all pages.
    long wrong[2] = {}, found[2] = {}, wrongPlain[2] = {}, foundPlain[2] = {}, unheld[2] = {};
    int scored[2] = {}, unmatched[2] = {};
    double os = 0, cs = 0, oc = 0, cc = 0;
    for (int i = 0; i < pages; ++i) {
        const PageFigures& f = figures[static_cast<std::size_t>(i)];
        os += f.oursSec, cs += f.cliSec, oc += f.oursCpu, cc += f.cliCpu;
        const int k = chinese(done[static_cast<std::size_t>(i)].page.script) ? 1 : 0;
        unmatched[k] += f.candidatesUnmatched;
        if (!f.candidatesScored) continue;
        ++scored[k];
        wrong[k] += f.wrong, found[k] += f.found, wrongPlain[k] += f.wrongPlain, foundPlain[k] += f.foundPlain;
        unheld[k] += f.unheld;
    }
    const double goal[2] = {0.8, 0.7};
    const char* names[2] = {"English", "Chinese"};
    std::printf("\ngoals (seed %u, %d pages)\n", seed, pages);
    std::printf("  class medians at least the command line's (characters and words): %s", classesBehind.empty() ? "met\n" : "not met:");
    for (const std::string& n : classesBehind) std::printf(" %s", n.c_str());
    if (!classesBehind.empty()) std::printf("\n");
    std::printf("  no page more than 5 points behind the command line: %s (%d of %d pages behind)\n", behind ? "not met" : "met",
                behind, pages);
    const double ratio = cs > 0 ? os / cs : 0, cpuRatio = cc > 0 ? oc / cc : 0;
    // A page read with a Chinese system language goes through Textory's
    // progress window, which shows its final picture for a set time before
    // the job goes on; the wall time without that hold is given beside.
    constexpr double kProgressWindowHold = 1.5;
    double held = 0;
    for (int i = 0; i < pages; ++i)
        if (chinese(done[static_cast<std::size_t>(i)].page.script)) held += kProgressWindowHold;
    std::printf("  time per page at most 1.1 x the command line's: %s (%.2f s against %.2f s, %.2f x; without the progress "
                "window's %.1f s hold on Chinese pages %.2f x; processor time %.2f x)\n",
                ratio <= 1.1 ? "met" : "not met", os / pages, cs / pages, ratio, kProgressWindowHold,
                cs > 0 ? (os - held) / cs : 0.0, cpuRatio);
    for (int k = 0; k < 2; ++k) {
        const double share = wrong[k] ? static_cast<double>(found[k]) / wrong[k] : 1.0;
        const double plain = wrongPlain[k] ? static_cast<double>(foundPlain[k]) / wrongPlain[k] : 1.0;
        std::printf("  candidates on %s pages at least %.0f %%: %s (%.1f %% of %ld wrong, plain alignment %.1f %% of %ld, on %d pages read at 90 %% or better; "
                    "%d more left out, which the engines' road read otherwise than Textory; %ld wrong whose right character the "
                    "candidates' code page cannot hold left out, %.1f %% with them)\n",
                    names[k], 100 * goal[k], scored[k] == 0 ? "no page to count" : plain >= goal[k] ? "met" : "not met",
                    100 * share, wrong[k], 100 * plain, wrongPlain[k], scored[k], unmatched[k], unheld[k],
                    wrongPlain[k] + unheld[k] ? 100.0 * static_cast<double>(foundPlain[k]) / static_cast<double>(wrongPlain[k] + unheld[k]) : 100.0);
    }

    // The pages that failed a goal, kept to be looked at.
    if (!failing.empty()) {
        fs::create_directories(keep);
        for (int i : failing) {
            const Drawn& d = done[static_cast<std::size_t>(i)];
            const PageFigures& f = figures[static_cast<std::size_t>(i)];
            const std::string stem = "page-" + std::to_string(i);
            fs::copy_file(d.file, keep / (stem + "." + pageExtension(d.page)), fs::copy_options::overwrite_existing);
            std::ofstream(keep / (stem + ".truth.txt")) << d.page.truth;
            std::ofstream(keep / (stem + ".ours.txt")) << f.oursText;
            std::ofstream(keep / (stem + ".cli.txt")) << f.cliText;
            std::ofstream(keep / (stem + ".about.txt"))
                << "seed " << seed << " page " << i << "\nclass " << d.page.className << "\n" << d.page.description
                << "\nours " << 100 * f.ours << " % characters, " << 100 * f.oursWords << " % words, exit " << f.status
                << "\ncommand line " << 100 * f.cli << " % characters, " << 100 * f.cliWords << " % words\n";
        }
        std::printf("\n%zu pages that failed a goal are kept in %s\n", failing.size(), keep.c_str());
    }
    fs::remove_all(work);
    return 0;
}
