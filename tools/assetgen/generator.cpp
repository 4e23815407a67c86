/*
 * Works in two phases: the planned jobs are checked and their problems gathered in one list, and
 * if that list is empty the jobs become files on worker threads. runGenerator leads: plannedJobs
 * expands and vets the catalogue, produceAsset turns one job into bytes according to its kind, and
 * writeFile stores them. Errors travel as strings in which empty means success, so a later step is
 * skipped once an earlier one has filled the string. Workers share the counters and result lists
 * under one mutex, and the speech figures gathered there end up in the sound list.
 */
#include "generator.h"

#include "font.h"
#include "images.h"
#include "mp3.h"
#include "params.h"
#include "particles.h"
#include "sounds.h"
#include "thread_pool.h"
#include "voice.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace {

bool isImage(AssetKind k) {
    return k == AssetKind::Image || k == AssetKind::Frame;
}
bool isAudio(AssetKind k) {
    return k == AssetKind::Sound || k == AssetKind::Music || k == AssetKind::Voice;
}

std::string checkRecipe(const AssetJob& job) {
    const CatalogueEntry& e = *job.entry;
    int w = 0, h = 0;
    if (isImage(e.kind) && !parseSize(e.params, w, h)) return "image size '" + e.params + "' is not WxH";
    if (isAudio(e.kind) && !soundRecipeExists(e.recipe)) return "unknown sound recipe '" + e.recipe + "'";
    if (e.kind == AssetKind::Voice && e.recipe != "say") return "voice entries use the recipe 'say'";
    if (e.kind == AssetKind::Voice) return voiceLineProblem(job);
    if (e.kind == AssetKind::Particle && !particlePresetExists(e.recipe))
        return "unknown particle preset '" + e.recipe + "'";
    return "";
}

// The sound list: every sound file with its kind (what the audio engine tells voices and music
// apart by) and, for voice lines, the speech program's own peak and full-scale samples.
void writeSoundList(const std::vector<AssetJob>& jobs, const std::map<std::string, RawSpeech>& spoken,
                    const std::filesystem::path& path, std::string& error) {
    std::string text = "# file\tkind\traw_peak\traw_full_scale_samples\n";
    for (const auto& j : jobs) {
        if (!isAudio(j.entry->kind)) continue;
        text += j.file + "\t" + kindName(j.entry->kind);
        // Sounds without speech figures end after the kind, so those rows have two columns and
        // voice rows four.
        if (auto it = spoken.find(j.file); it != spoken.end()) {
            char figures[64];
            std::snprintf(figures, sizeof figures, "\t%.5f\t%d", it->second.peak, it->second.fullScale);
            text += figures;
        }
        text += "\n";
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) error = "cannot write " + path.string();
}

bool writeFile(const std::filesystem::path& path, const std::vector<unsigned char>& bytes,
               std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) error = "cannot write " + path.string();
    return static_cast<bool>(out);
}

} // namespace

std::vector<unsigned char> produceAsset(const AssetJob& job, std::string& error, bool& fallback,
                                        RawSpeech* raw) {
    fallback = false;
    AssetKind kind = job.entry->kind;
    if (isImage(kind)) {
        DrawnImage img = drawImage(job, error);
        // Without a surface there is nothing to release, and the message is already in error.
        if (!img.surface) return {};
        fallback = img.fallback;
        // Encoding is skipped if drawing reported an error, but the surface is owned here and must
        // be destroyed on both paths.
        auto bytes = error.empty() ? encodePng(img.surface, error) : std::vector<unsigned char>{};
        cairo_surface_destroy(img.surface);
        return bytes;
    }
    if (isAudio(kind)) {
        synth::Samples s = renderSound(job, error, raw);
        return s.empty() ? std::vector<unsigned char>{} : encodeMp3(s, error);
    }
    if (kind == AssetKind::Particle) {
        std::string text = renderParticles(job, error);
        return std::vector<unsigned char>(text.begin(), text.end());
    }
    // Any kind not handled above is treated as a font, so a new AssetKind needs its own branch
    // before this line.
    return loadFont(job, error);
}

std::vector<AssetJob> plannedJobs(Catalogue& catalogue, const std::string& checklist,
                                  std::vector<std::string>& errors) {
    std::vector<AssetJob> jobs = catalogue.expand();
    errors.insert(errors.end(), catalogue.errors.begin(), catalogue.errors.end());
    std::map<std::string, std::string> seen;
    for (const auto& job : jobs) {
        // emplace leaves an existing entry alone, so for a repeated name `it` still points at the
        // first maker. If entries A and B both make x.png, the message is placed at B and names A.
        // The map then serves as the set of makeable names for the check list.
        auto [it, fresh] = seen.emplace(job.file, job.entry->source);
        if (!fresh)
            errors.push_back(job.entry->source + ": '" + job.file + "' is already made by " + it->second);
        if (std::string problem = checkRecipe(job); !problem.empty())
            errors.push_back(job.entry->source + ": " + problem);
    }
    if (!checklist.empty()) {
        std::string error;
        auto names = readChecklist(checklist, error);
        if (!error.empty()) errors.push_back(error);
        int missing = 0;
        for (const auto& name : names)
            if (!seen.count(name)) {
                // Caps the output: with 45 names missing, 40 are listed and one closing line
                // reports 5 more.
                if (++missing <= 40) errors.push_back("check list: no catalogue entry makes '" + name + "'");
            }
        if (missing > 40)
            errors.push_back("check list: ... and " + std::to_string(missing - 40) + " more missing");
    }
    return jobs;
}

int runGenerator(const GeneratorOptions& options) {
    auto started = std::chrono::steady_clock::now();
    Catalogue catalogue = Catalogue::loadDir(options.catalogueDir);
    std::vector<std::string> errors;
    // An --only run passes no check list, yet the whole catalogue is still checked, so a bad entry
    // stops the run even when its file was not asked for.
    std::vector<AssetJob> jobs =
        plannedJobs(catalogue, options.only.empty() ? options.checklist : "", errors);
    if (!options.only.empty()) {
        std::set<std::string> wanted(options.only.begin(), options.only.end());
        std::vector<AssetJob> chosen;
        // erase returns 1 just when the name was still wanted, so this both picks the job and
        // crosses the name off. Names left in the set afterwards match no job and are reported.
        // Repeated --only names collapse in the set.
        for (const auto& j : jobs)
            if (wanted.erase(j.file)) chosen.push_back(j);
        for (const auto& name : wanted)
            errors.push_back("--only: no catalogue entry makes '" + name + "'");
        jobs = chosen;
    }
    // Voice lines come from an outside program: a voice it lacks stops the run here, in one line
    // saying what to install (with the first catalogue line that asks for it).
    std::map<std::string, std::string> voices;
    // Looks at the jobs left after --only, so a run without voice lines does not need the speech
    // program. The map holds each voice once, with the source of the first job that uses it,
    // because emplace ignores later ones.
    for (const auto& j : jobs)
        if (j.entry->kind == AssetKind::Voice)
            voices.emplace(VoiceStyle::from(Params::parse(j.entry->params)).voice, j.entry->source);
    // A missing program gives one message instead of one per voice. With no voice lines the else
    // branch runs over an empty map and does nothing.
    if (std::string missing = speechProgramMissing(); !voices.empty() && !missing.empty())
        errors.push_back(voices.begin()->second + ": " + missing);
    else
        for (const auto& [voice, source] : voices)
            if (std::string missing = voiceMissing(voice); !missing.empty())
                errors.push_back(source + ": " + missing);
    if (!errors.empty()) {
        for (const auto& e : errors)
            std::fprintf(stderr, "assetgen: %s\n", e.c_str());
        std::fprintf(stderr, "assetgen: catalogue check failed (%zu problems); nothing generated\n",
                     errors.size());
        return 1;
    }
    std::error_code ec;
    std::filesystem::create_directories(options.outDir, ec);
    if (ec) {
        std::fprintf(stderr, "assetgen: cannot create %s: %s\n", options.outDir.c_str(),
                     ec.message().c_str());
        return 1;
    }

    // The queue holds pointers into jobs, so jobs must not be reassigned or resized from here
    // until the workers are done.
    std::vector<const AssetJob*> queue;
    for (const auto& j : jobs)
        queue.push_back(&j);
    // Sounds take longest; starting them first keeps the workers evenly busy to the end.
    std::stable_partition(queue.begin(), queue.end(),
                          [](const AssetJob* j) { return isAudio(j->entry->kind); });

    std::mutex lock;
    std::vector<std::string> failures;
    std::map<std::string, int> madeByKind;
    std::map<std::string, RawSpeech> spoken;
    int fallbacks = 0;
    // Runs on several threads at once. The slow work uses locals and happens before the lock is
    // taken; the mutex covers just the updates to failures, madeByKind, spoken and fallbacks.
    auto make = [&](const AssetJob& job) {
        std::string error;
        bool fallback = false;
        RawSpeech raw;
        auto bytes = produceAsset(job, error, fallback, &raw);
        // A failed write fills the same error string, so it is counted as a failure below just
        // like a failed render.
        if (error.empty()) writeFile(std::filesystem::path(options.outDir) / job.file, bytes, error);
        std::lock_guard<std::mutex> g(lock);
        if (!error.empty())
            failures.push_back(job.entry->source + ": " + job.file + ": " + error);
        else
            ++madeByKind[kindName(job.entry->kind)];
        if (job.entry->kind == AssetKind::Voice) spoken[job.file] = raw;
        fallbacks += fallback;
    };
    int threads = options.threads > 0 ? options.threads : defaultThreads();
    // The code below reads the shared results without the lock, so it relies on runParallel
    // returning after the last job has finished.
    runParallel(queue.size(), threads, [&](size_t i) { make(*queue[i]); });
    // The sound list goes with a whole run only: a run of a few files would leave it short.
    if (options.only.empty() && failures.empty()) {
        std::string error;
        // Passes jobs rather than the queue, so the rows keep catalogue order whatever order the
        // workers finished in.
        writeSoundList(jobs, spoken, std::filesystem::path(options.outDir) / kSoundList, error);
        if (!error.empty()) failures.push_back(error);
    }

    for (const auto& f : failures)
        std::fprintf(stderr, "assetgen: %s\n", f.c_str());
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::string summary;
    // Each part brings its own leading space, which is why the format below has none between
    // "made" and the summary.
    for (const auto& [kind, n] : madeByKind)
        summary.append(" ").append(std::to_string(n) + " " + kind);
    std::printf("assetgen: made%s in %.1f s into %s\n", summary.c_str(), seconds, options.outDir.c_str());
    if (fallbacks)
        std::printf("assetgen: %d images drawn as plain stand-ins (their drawers do not exist yet)\n",
                    fallbacks);
    // One failure does not stop the other jobs: files already made stay in the folder, and the
    // exit code tells the caller that the set is incomplete.
    if (!failures.empty()) {
        std::fprintf(stderr, "assetgen: %zu files failed\n", failures.size());
        return 1;
    }
    return 0;
}
