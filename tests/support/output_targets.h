#pragma once

// Outputs the user may name that the program must never write: the files
// and folders it manages in a project and in its program folder, a
// symbolic link, a FIFO, a device, a socket, a folder, an existing file,
// and a path whose folder is missing or is a file. Each comes with the
// failure that refuses it and the files that must stay as they were.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <tuple>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

#include "core/app/output_messages.h"
#include "core/common/failure.h"
#include "core/common/paths.h"
#include "core/probe/watch_messages.h"

namespace sw48230::test {

struct OutputTarget {
  std::string name;            // of the case, for the test's trace
  std::filesystem::path path;  // the output the user names
  Failure refused;             // what Open_User_Output says, path as given
  // Files whose bytes must not change, and paths that must not come to be.
  std::vector<std::pair<std::filesystem::path, std::string>> kept;
  std::vector<std::filesystem::path> absent;
};

// The targets, made in `dir`: a program folder "program" with its settings
// and folders and a project "PROJECTS/Plant1" with its files and folders.
// A FIFO has a reader that never reads, so that a regression that opens it
// writes into it instead of hanging the test. Free of any test framework:
// a test asserts that problems() and changes() are empty.
class OutputTargets {
 public:
  explicit OutputTargets(const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    const fs::path program = dir / "program";
    const fs::path project = program / "PROJECTS" / "Plant1";
    fs::create_directories(project / "bin");
    fs::create_directories(project / "history");
    fs::create_directories(project / "handed_over");
    fs::create_directories(program / "LANGUAGE");
    fs::create_directories(program / "MASTER");
    fs::create_directories(dir / "folder");
    fs::create_directories(program / "PROJECTS" / "Plant2");
    const auto file = [this](const fs::path& path, const std::string& bytes) {
      write(path, bytes);
      return std::pair{path, bytes};
    };
    const auto project_file = file(project / "ParGen.xml", "<GeneralParameter/>");
    const auto read_table = file(project / "var.xml", "<R/>");
    const auto write_table = file(project / "var2.xml", "<R/>");
    const auto lock = file(project / ".sw48230.lock", "pid 1");
    const auto view = file(project / "watch-view.json", "{\"version\": 1}");
    const auto image = file(project / "bin" / "bank.bin", "image");
    const auto version = file(project / "history" / "20261211T143015.123Z_var.xml", "<R/>");
    const auto handed = file(project / "handed_over" / "handed_over.xml", "<H/>");
    const auto settings = file(program / "Velstrom.xml", "<Conf_Settings/>");
    const auto ethernet = file(program / "Ethernet_Update.xml", "<Ethernet_Update/>");
    const auto language = file(program / "LANGUAGE" / "Deutsch.lng", "STR0 = Anfang");
    const auto firmware = file(program / "MASTER" / "firmware.hex", ":00000001FF");
    const auto existing = file(dir / "existing.csv", "kept");
    // A project without a bin folder yet, where a file named bin would keep
    // the image from being built.
    write(program / "PROJECTS" / "Plant2" / "ParGen.xml", "<GeneralParameter/>");

    const auto managed = [&](const char* name, const fs::path& path, int text, std::string value,
                             std::vector<std::pair<fs::path, std::string>> kept, std::vector<fs::path> absent = {}) {
      targets_.push_back({name, path, refusal(path, text, {std::move(value)}), std::move(kept), std::move(absent)});
    };
    const auto real = [](const fs::path& path) { return path_to_utf8(fs::canonical(path)); };
    managed("ParGen.xml", project_file.first, Msg_Output_Project_Settings, "ParGen.xml", {project_file});
    managed("var.xml", read_table.first, Msg_Output_Read_Requests, "var.xml", {read_table});
    managed("var2.xml", write_table.first, Msg_Output_Write_Requests, "var2.xml", {write_table});
    managed("VAR.XML", project / "VAR.XML", Msg_Output_Read_Requests, "VAR.XML", {read_table});
    managed("var.xml elsewhere", dir / "var.xml", Msg_Output_Read_Requests, "var.xml", {}, {dir / "var.xml"});
    managed("project lock", lock.first, Msg_Output_Project_Lock, ".sw48230.lock", {lock});
    managed("watch view", view.first, Msg_Output_Watch_View, "watch-view.json", {view});
    managed("image in bin", image.first, Msg_Output_Images_Folder, real(project / "bin"), {image});
    managed("new file in bin", project / "bin" / "new.csv", Msg_Output_Images_Folder, real(project / "bin"), {},
            {project / "bin" / "new.csv"});
    managed("file named bin", program / "PROJECTS" / "Plant2" / "bin", Msg_Output_Images_Folder,
            path_to_utf8(fs::canonical(program / "PROJECTS" / "Plant2") / "bin"), {},
            {program / "PROJECTS" / "Plant2" / "bin"});
    managed("history", version.first, Msg_Output_History_Folder, real(project / "history"), {version});
    managed("handed_over", project / "handed_over" / "watch.csv", Msg_Output_Handed_Over_Folder,
            real(project / "handed_over"), {handed}, {project / "handed_over" / "watch.csv"});
    managed("Velstrom.xml", settings.first, Msg_Output_App_Settings, "Velstrom.xml", {settings});
    managed("Ethernet_Update.xml", ethernet.first, Msg_Output_Ethernet_Parameters, "Ethernet_Update.xml", {ethernet});
    managed("LANGUAGE", language.first, Msg_Output_Language_Folder, real(program / "LANGUAGE"), {language});
    managed("MASTER", program / "MASTER" / "export.csv", Msg_Output_Master_Folder, real(program / "MASTER"),
            {firmware}, {program / "MASTER" / "export.csv"});
    targets_.push_back({"folder", dir / "folder", refusal(dir / "folder", Msg_Output_Folder), {}, {}});
    targets_.push_back({"existing file", existing.first, refusal(existing.first, Msg_Output_Exists), {existing}, {}});
#ifndef _WIN32
    // The system's own reasons, in its wording.
    for (const auto& [name, path, error] : {std::tuple{"missing folder", dir / "missing" / "out.csv", ENOENT},
                                            std::tuple{"file as folder", existing.first / "out.csv", ENOTDIR}}) {
      targets_.push_back({name, path, File_Not_Written(path, std::error_code(error, std::generic_category())),
                          {existing}, {dir / "missing"}});
    }
    std::error_code made;
    fs::create_directory_symlink(project / "bin", dir / "linked-bin", made);
    fs::create_symlink(existing.first, dir / "link.csv", made);
    fs::create_symlink(dir / "nowhere.csv", dir / "dangling.csv", made);
    if (made) problems_.push_back("cannot make a symbolic link: " + made.message());
    managed("folder linked to bin", dir / "linked-bin" / "watch.csv", Msg_Output_Images_Folder, real(project / "bin"),
            {image}, {project / "bin" / "watch.csv"});
    targets_.push_back({"symlink", dir / "link.csv", refusal(dir / "link.csv", Msg_Output_Symlink), {existing}, {}});
    targets_.push_back({"dangling symlink", dir / "dangling.csv", refusal(dir / "dangling.csv", Msg_Output_Symlink),
                        {},
                        {dir / "nowhere.csv"}});

    const fs::path fifo = dir / "fifo.csv";
    if (::mkfifo(fifo.c_str(), 0600) != 0) problems_.push_back(std::string("cannot make a FIFO: ") + std::strerror(errno));
    fifo_reader_ = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    targets_.push_back({"FIFO", fifo, refusal(fifo, Msg_Output_Fifo), {}, {}});
    // A device of its own: a regression must not get at the system's.
    const fs::path device = dir / "null";
    if (::mknod(device.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0) {
      targets_.push_back({"device", device, refusal(device, Msg_Output_Device), {}, {}});
    }

    const fs::path socket = dir / "socket";
    socket_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
    if (::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      problems_.push_back(std::string("cannot make a socket file: ") + std::strerror(errno));
    }
    targets_.push_back({"socket", socket, refusal(socket, Msg_Output_Socket), {}, {}});
#endif
  }
  ~OutputTargets() {
#ifndef _WIN32
    if (fifo_reader_ >= 0) ::close(fifo_reader_);
    if (socket_ >= 0) ::close(socket_);
#endif
  }
  OutputTargets(const OutputTargets&) = delete;
  OutputTargets& operator=(const OutputTargets&) = delete;

  const std::vector<OutputTarget>& all() const { return targets_; }

  // What could not be made; a test stops when there is anything.
  const std::vector<std::string>& problems() const { return problems_; }

  // What a refusal of `target` changed, which must be nothing: kept files
  // whose bytes differ, absent paths that came to be, bytes in the FIFO.
  std::vector<std::string> changes(const OutputTarget& target) const {
    std::vector<std::string> found;
    for (const auto& [path, bytes] : target.kept) {
      if (read(path) != bytes) found.push_back(path_to_utf8(path) + " changed");
    }
    for (const auto& path : target.absent) {
      std::error_code ignored;
      if (std::filesystem::exists(std::filesystem::symlink_status(path, ignored))) {
        found.push_back(path_to_utf8(path) + " was made");
      }
    }
#ifndef _WIN32
    char byte = 0;
    if (fifo_reader_ >= 0 && ::read(fifo_reader_, &byte, 1) > 0) found.push_back("the FIFO was written into");
#endif
    return found;
  }

 private:
  static Failure refusal(const std::filesystem::path& path, int text, std::vector<std::string> values = {}) {
    Failure failure;
    failure.file = path_to_utf8(path);
    failure.text = text;
    failure.values = std::move(values);
    failure.place = Failure::Place::After_File;
    return failure;
  }

  void write(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    out.close();
    if (!out) problems_.push_back("cannot write " + path_to_utf8(path));
  }
  static std::string read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::vector<OutputTarget> targets_;
  std::vector<std::string> problems_;
  int fifo_reader_ = -1;
  int socket_ = -1;
};

}  // namespace sw48230::test
