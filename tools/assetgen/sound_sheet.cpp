/*
 * Builds an HTML page of the sound, music and voice jobs, one table row and player each. Worker
 * threads first decode and measure the files, and voice lines also go through the recogniser. Once
 * they are done, a single thread writes the rows in job order. A file that fails keeps its row,
 * with the problem shown in it, and makes the exit code 1.
 */
#include "sound_sheet.h"

#include "mp3.h"
#include "recogniser.h"
#include "sound_figures.h"
#include "thread_pool.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

// Each input character is looked at once, so the & of an entity just written is not escaped again:
// a<b becomes a&lt;b. Quotes are covered because the result also goes inside the src attribute.
std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// What one worker finds for one job. An empty problem means success; with a decoding problem the
// figures stay at their defaults.
struct Row {
    SoundFigures figures;
    std::string heard, problem;
};

} // namespace

int writeSoundSheet(const std::vector<AssetJob>& all, const std::string& assetDir,
                    const std::string& pagePath, int threads) {
    // These pointers lead into `all`, which must stay unchanged until the page is written.
    std::vector<const AssetJob*> jobs;
    for (const auto& j : all)
        if (j.entry->kind == AssetKind::Sound || j.entry->kind == AssetKind::Music ||
            j.entry->kind == AssetKind::Voice)
            jobs.push_back(&j);
    // Sized before the threads start: each call writes only rows[i], so no lock is needed and no
    // row moves.
    std::vector<Row> rows(jobs.size());
    runParallel(jobs.size(), threads, [&](size_t i) {
        DecodedMp3 pcm = decodeMp3((std::filesystem::path(assetDir) / jobs[i]->file).string());
        if (!pcm.error.empty()) return void(rows[i].problem = pcm.error);
        rows[i].figures = measureSound(pcm.samples, static_cast<int>(pcm.rate));
        if (jobs[i]->entry->kind == AssetKind::Voice)
            rows[i].heard = recognise(pcm.samples, static_cast<int>(pcm.rate), rows[i].problem);
    });

    std::filesystem::path page(pagePath);
    std::error_code ec;
    std::filesystem::create_directories(page.parent_path(), ec);
    // The players need paths relative to the page's folder. If none can be worked out the result
    // is empty, and src below falls back to the bare file name.
    std::filesystem::path from = std::filesystem::relative(assetDir, page.parent_path(), ec);
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Sounds</title>\n"
        "<style>body{font:14px sans-serif;margin:1em}table{border-collapse:collapse}"
        "td,th{padding:3px 8px;border-bottom:1px solid #ddd;text-align:left}"
        "td.n{text-align:right;font-variant-numeric:tabular-nums}.bad{color:#b00}</style>"
        "</head><body>\n<h1>Sounds (" +
        std::to_string(jobs.size()) +
        ")</h1>\n<p>Loudness is the RMS over the sounding part; steps a second count sharp "
        "jumps far above the signal around them (a buzz above 1).</p>\n<table>\n<tr><th>file"
        "</th><th>kind</th><th>length s</th><th>RMS dBFS</th><th>peak dBFS</th><th>steps/s"
        "</th><th>says</th><th>the recogniser hears</th><th>listen</th></tr>\n";
    int problems = 0;
    for (size_t i = 0; i < jobs.size(); ++i) {
        const AssetJob& j = *jobs[i];
        const Row& r = rows[i];
        char numbers[256];
        std::snprintf(numbers, sizeof numbers,
                      "<td class=\"n\">%.2f</td><td class=\"n\">%.1f</td><td class=\"n\">%.1f</td>"
                      "<td class=\"n%s\">%.1f</td>",
                      r.figures.seconds, r.figures.rmsDb, r.figures.peakDb,
                      r.figures.stepsPerSecond > 1 ? " bad" : "", r.figures.stepsPerSecond);
        // generic_string gives forward slashes on every platform, as a URL needs.
        std::string src = (from.empty() ? std::filesystem::path(j.file) : from / j.file).generic_string();
        html +=
            "<tr><td>" + escaped(j.file) + "</td><td>" + kindName(j.entry->kind) + "</td>" + numbers +
            "<td>" + escaped(j.entry->kind == AssetKind::Voice ? memberText(j) : j.entry->text) +
            "</td><td>" +
            (r.problem.empty() ? escaped(r.heard) : "<span class=\"bad\">" + escaped(r.problem) + "</span>") +
            "</td><td><audio controls preload=\"none\" src=\"" + escaped(src) + "\"></audio></td></tr>\n";
        problems += !r.problem.empty();
    }
    html += "</table>\n</body></html>\n";
    std::ofstream out(page, std::ios::binary | std::ios::trunc);
    out << html;
    // A folder that could not be created was ignored above; it shows here, because a stream that
    // failed to open stays failed.
    if (!out) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", pagePath.c_str());
        return 1;
    }
    std::printf("assetgen: the sound sheet (%zu sounds) is %s\n", jobs.size(), pagePath.c_str());
    // Problems are printed after the parallel part, so their order follows the jobs and not the
    // thread timing.
    for (size_t i = 0; i < jobs.size(); ++i)
        if (!rows[i].problem.empty())
            std::fprintf(stderr, "assetgen: %s: %s\n", jobs[i]->file.c_str(), rows[i].problem.c_str());
    return problems ? 1 : 0;
}
