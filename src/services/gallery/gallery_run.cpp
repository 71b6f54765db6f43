// The gallery run from the dialog's OK to the browser: folders collected, output folders made,
// shared files copied, every folder's images processed, pages written and the log closed.
#include "services/gallery/gallery_run.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "app/ui/message.h"
#include "gui/dialogs/batch_log.h"
#include "gui/shell/question.h"
#include "os/cursors.h"
#include "os/folders.h"
#include "os/settings_file_io.h"
#include "os/shell.h"
#include "os/text_paths.h"
#include "os/text_strings.h"
#include "os/translation.h"
#include "plugins/files/safe_write.h"
#include "services/gallery/gallery_pages.h"
#include "services/gallery/gallery_settings.h"

// Carries one gallery run from the options record to finished pages. apply_photo_gallery resets
// gallery_run, collects folders, makes and fills the output folders, passes each source folder to
// process_images and then writes pages from the thumbnails found on disk. A single run merges its
// whole folder tree into one destination, while a batch run gives each listed folder its own
// gallery below it. Scan, copy and processing share gallery_run for counters, names and the abort
// flag, so the reset has to come before any of them.
tgalleryrun gallery_run;
bool (*gallery_comment_hook)(int32_t thumbnail_image, std::string_view name, string255& comment) = nullptr;

namespace {

constexpr char gallery_run_red[] = {3, char(255), 0, 0, 0};

std::string gallery_run_bold(std::string_view text) { return char(7) + std::string(text) + char(6); }
// The length of 4 is explicit because the array holds zero bytes: read as a C string it would end
// after its second byte.
std::string gallery_run_red_line(std::string_view text) { return std::string(gallery_run_red, 4) + std::string(text); }

std::string gallery_run_strip_slash(std::string text) {
  // The size test keeps the root folder "/" from becoming empty. Just one slash goes, so "/a//"
  // becomes "/a/".
  if (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

bool gallery_run_is_folder(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Copies a shared file (texture or button) into folder under its own name.
bool gallery_run_copy_shared(const std::string& file, const std::string& folder) {
  return copy_file_blocks(gallery_expand_home(file), folder + "/" + path_last_part(file)) != 0;
}

// The texture and the image buttons copied into every gallery folder whose pages name them; the
// pages then name each copied file by its file name, while the settings keep their paths for the
// next run.
void gallery_run_copy_shared_files(const std::vector<std::string>& outputs) {
  tgallerysettings& s = gallery_settings;
  struct tshared {
    string255* setting;
    const char* error;
  };
  std::vector<tshared> shared{{&s.Texture, "Error copying specified texture..."}};
  if (s.ButtonType == 2) {
    shared.push_back({&s.PrevFile, "Error copying previous button file..."});
    shared.push_back({&s.UpFile, "Error copying up button file..."});
    shared.push_back({&s.NextFile, "Error copying next button file..."});
  }
  for (const tshared& item : shared) {
    if (item.setting->empty()) continue;
    const std::string file = item.setting->str();
    bool copied = true;
    // The copy stands left of && so that it still runs for the remaining folders after one has
    // failed; copied stays false from the first failure on.
    for (const std::string& output : outputs) copied = gallery_run_copy_shared(file, output) && copied;
    if (copied) {
      // Recorded as the setting's own text, with $HOME unexpanded, because gallery_page_file looks
      // it up by that text. One failed folder keeps the name out, and the pages then use the full
      // setting everywhere.
      gallery_run.copied_files.insert(file);
    } else {
      if (gallery_run.errors == 0 || item.setting == &s.Texture) batch_log_add("");
      batch_log_add(gallery_run_red_line(tr(item.error)));
      ++gallery_run.errors;
    }
  }
  if (gallery_run.errors > 0) batch_log_add("");
}

}  // namespace

std::string gallery_expand_home(std::string_view path) {
  // $HOME counts only as a whole first component: "$HOME/Gallery" is expanded, "$HOMEPAGE/x" stays
  // as it is.
  if (path.substr(0, 5) == "$HOME" && (path.size() == 5 || path[5] == '/'))
    return home_folder() + std::string(path.substr(5));
  return std::string(path);
}

std::string gallery_page_file(std::string_view setting) {
  return gallery_run.copied_files.count(std::string(setting)) ? path_last_part(setting) : std::string(setting);
}

// A path ending in a slash gives an empty name, which is why apply_photo_gallery strips the slash
// from batch folders before naming their outputs by this.
std::string path_last_part(std::string_view path) {
  const size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

int32_t copy_file_blocks(const std::string& source, const std::string& destination) {
  const int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return 0;
  const size_t slash = destination.rfind('/');
  // For "/a.jpg" the slash is at 0, and the minimum length of 1 keeps "/" as the folder instead of
  // an empty string.
  const std::string folder = slash == std::string::npos ? "." : destination.substr(0, std::max<size_t>(slash, 1));
  const std::string name = destination.substr(slash == std::string::npos ? 0 : slash + 1);
  tsafewrite staged;
  if (!begin_safe_write(folder, staged, false)) {
    close(in);
    return 0;
  }
  const int out = open((staged.stage + "/" + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  bool ok = out >= 0;
  std::vector<char> block(32768);
  while (ok) {
    const ssize_t n = read(in, block.data(), block.size());
    if (n == 0) break;
    if (n < 0) {
      ok = false;
      break;
    }
    // write may take fewer bytes than asked, so the rest of the block is offered again from done
    // until all n bytes are out.
    for (ssize_t done = 0; ok && done < n;) {
      const ssize_t w = write(out, block.data() + done, size_t(n - done));
      if (w <= 0) ok = false;
      else done += w;
    }
  }
  // A write error can surface as late as close, so its result counts too, and the commit below
  // waits for it.
  if (out >= 0 && close(out) != 0) ok = false;
  close(in);
  if (ok && commit_safe_write(staged, name, false)) return -1;
  // Reached after a failed open, read, write or close and also after a refused commit, so each
  // failure past begin_safe_write drops the stage.
  abort_safe_write(staged);
  return 0;
}

std::string gallery_folder_title(const std::string& folder) {
  std::string title = gallery_settings.Title.str();
  if (!gallery_settings.UseNameFile) return title;
  ttextlinereader reader;
  if (!reader.open(folder + "/" + gallery_settings.NameFile.str())) return title;
  std::string line;
  const int got = reader.read_line(line, 255);
  // A result of 1 takes the line and 0 gives an empty title; a negative result leaves Title in
  // place.
  if (got >= 0) title = got == 1 ? line : std::string();
  return title;
}

void scan_gallery_folders(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(d);
  }
  // readdir promises no order. Collecting the names first also means the directory is closed
  // before the recursion, so deep trees don't hold one open handle per level.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const std::string path = folder + "/" + name;
    struct stat st{};
    // An entry that stat can't resolve, such as a dangling link, is counted as a file.
    if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      ++gallery_run.file_count;
      continue;
    }
    // At the limit a folder is neither recorded nor entered, but the loop goes on so that the
    // remaining files here are still counted.
    if (gallery_run.folder_count >= gallery_folder_capacity) continue;
    // stat follows links, so a link to a folder already seen has the same device and inode; insert
    // then reports no new element and the recursion can't circle.
    if (!gallery_run.scanned.insert({uint64_t(st.st_dev), uint64_t(st.st_ino)}).second) continue;
    gallery_run.folders.push_back(path);
    ++gallery_run.folder_count;
    batch_log_set(gallery_run_bold(path));
    scan_gallery_folders(path);
  }
}

void apply_photo_gallery() {
  tgallerysettings& s = gallery_settings;
  if (s.Source.empty() || s.Destination.empty()) {
    message(tr("You must specify source and destination directory."));
    return;
  }
  s.Source = gallery_run_strip_slash(s.Source.str());
  s.Destination = gallery_run_strip_slash(s.Destination.str());
  const std::string source = gallery_expand_home(s.Source.view());
  const std::string destination = gallery_expand_home(s.Destination.view());
  // Decided once and kept in a local, because gallery_batch_drop empties the list before the last
  // test at the end.
  const bool batch = gallery_batch.BatchCount > 0 && gallery_batch.items;
  const int32_t batch_count = batch ? std::min(gallery_batch.BatchCount, gallery_batch_max) : 0;

  gallery_run = tgalleryrun{};
  open_batch_log(320, tr("Working..."), tr("Press ESC key to abort..."));
  batch_log_add(tr("Scanning folders..."));
  set_cursor(cursor_busy);
  lock_cursor();

  // Batch items: the folder, its output folder and its title source.
  std::vector<std::string> items;
  if (batch) {
    batch_log_add("");
    for (int32_t i = 0; i < batch_count; ++i) {
      const std::string item = gallery_expand_home(gallery_run_strip_slash(gallery_batch.items[i].str()));
      items.push_back(item);
      gallery_run.folders.push_back(item);
      ++gallery_run.folder_count;
      struct stat st{};
      if (stat(item.c_str(), &st) == 0) gallery_run.scanned.insert({uint64_t(st.st_dev), uint64_t(st.st_ino)});
      // In a batch run the subfolders found here only feed the counts in the log; the processing
      // loop below goes through items alone.
      if (s.SubDirectories) scan_gallery_folders(item);
    }
  } else {
    gallery_run.folders.push_back(source);
    gallery_run.folder_count = 1;
    batch_log_add(gallery_run_bold(source));
    struct stat st{};
    // The starting folder is registered too, so a link inside the tree that leads back to it isn't
    // scanned again.
    if (stat(source.c_str(), &st) == 0) gallery_run.scanned.insert({uint64_t(st.st_dev), uint64_t(st.st_ino)});
    if (s.SubDirectories) scan_gallery_folders(source);
  }
  batch_log_set(format_ansi(format_ansi(tr("Found %s files in %s subfolders."), std::to_string(gallery_run.file_count)),
                            std::to_string(gallery_run.folder_count)));

  batch_log_add(tr("Creating gallery directories..."));
  // Declining sets the same flag as Esc: the work stages are skipped, yet the log, batch list and
  // cursor are still closed down below.
  if (gallery_run_is_folder(destination) && !ask_yes_no(tr("Selected destination directory already exists, continue?")))
    gallery_run.abort = -1;

  // In a batch run outputs[i] belongs to items[i]: "/photos/Rome" with destination "/web" goes to
  // "/web/Rome". A single run has one entry for all its folders.
  std::vector<std::string> outputs;
  if (batch)
    for (const std::string& item : items) outputs.push_back(destination + "/" + path_last_part(item));
  else
    outputs.push_back(destination);
  if (!gallery_run.abort)
    for (const std::string& output : outputs) {
      for (const char* sub : {"", "/Thumbs", "/Images"}) force_directories(output + sub);
      if (s.LinkTarget == 1) force_directories(output + "/Pages");
    }

  gallery_run.processed = gallery_run.unrecognised = gallery_run.errors = 0;
  deferred_message_count = 0;
  if (!gallery_run.abort) gallery_run_copy_shared_files(outputs);

  if (!gallery_run.abort) {
    const std::string format(tr("Processing %s..."));
    if (batch) {
      for (size_t i = 0; i < items.size() && !gallery_run.abort; ++i) {
        batch_log_add("");
        batch_log_add(format_ansi(format, gallery_run_bold(items[i])));
        // Each batch item has its own output folder, so names may repeat between items. The single
        // run below doesn't clear the set, since all its folders write into one destination and
        // must not overwrite each other's images.
        gallery_run.output_names.clear();
        process_images(items[i], outputs[i]);
      }
    } else {
      for (size_t j = 0; j < gallery_run.folders.size() && !gallery_run.abort; ++j) {
        const std::string& folder = gallery_run.folders[j];
        // Shows the path relative to the source: with "/photos" (7 characters), "/photos/2024/May"
        // is cut at 8 to "2024/May". The source itself shows as empty.
        const std::string shown = folder.size() > source.size() ? folder.substr(source.size() + 1) : std::string();
        batch_log_add("");
        batch_log_add(format_ansi(format, gallery_run_bold(shown)));
        process_images(folder, destination);
      }
    }
  }

  deferred_message_count = 0;
  gallery_run.folders.clear();
  batch_log_add("");
  if (gallery_run.abort) {
    batch_log_add(gallery_run_bold(tr("Process aborted by user.")));
  } else {
    batch_log_add(tr("Generating pages..."));
    if (batch) batch_log_add(tr("Generating main index page..."));
    for (size_t i = 0; i < outputs.size(); ++i) {
      // The list is one shared global, so it is filled for this output before its pages are
      // written.
      list_gallery_thumbs(outputs[i] + "/Thumbs", "jpg");
      if (s.LinkTarget == 1) write_image_pages(outputs[i] + "/Pages");
      if (!batch) batch_log_add(tr("Generating main index page..."));
      write_index_pages(outputs[i], batch ? gallery_folder_title(items[i]) : s.Title.str());
    }
    free_gallery_thumbs();
    batch_log_add("");
    batch_log_add(format_ansi(tr("%s images processed"), std::to_string(gallery_run.processed)));
    batch_log_add(format_ansi(tr("%s unknown format images"), std::to_string(gallery_run.unrecognised)));
    batch_log_add(format_ansi(tr("%s errors occured"), std::to_string(gallery_run.errors)));
    batch_log_add("");
    batch_log_add(gallery_run_bold(tr("Done")));
  }
  batch_done();
  gallery_batch_drop();
  unlock_cursor();
  set_cursor(cursor_arrow);
  // The index name and extension are set by the page writers, so the address is valid only after a
  // run that wasn't aborted. A batch run has several indexes and opens none.
  if (!gallery_run.abort && s.Launch && !batch)
    shell_execute(file_uri(destination + "/" + gallery_index_name + gallery_index_ext), "", shell_mode_open);
}
