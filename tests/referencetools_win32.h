// Running the reference tools (exiftool, identify, djpeg, ...) from the
// Windows tests under Wine: Wine's "start /unix" starts a Linux program, but
// does not wait for it, so the command runs from a script that writes its
// output and then, last, a file with its exit status, which the test waits for.
// The files live in a scratch folder under Z:\tmp, whose Linux path is known.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

// A scratch folder of the running test under Z:\tmp (Linux /tmp), emptied when the object goes.
class TUnixScratchFolder {
 public:
  TUnixScratchFolder() {
    const auto* Info = ::testing::UnitTest::GetInstance()->current_test_info();
    FUnixPath =
        "/tmp/stampora-" + std::to_string(GetCurrentProcessId()) + "-" + Info->test_suite_name() + "-" + Info->name();
    std::filesystem::remove_all(Windows(FUnixPath));
    std::filesystem::create_directories(Windows(FUnixPath));
  }
  ~TUnixScratchFolder() {
    std::error_code Ignored;
    std::filesystem::remove_all(Windows(FUnixPath), Ignored);
  }
  TUnixScratchFolder(const TUnixScratchFolder&) = delete;
  TUnixScratchFolder& operator=(const TUnixScratchFolder&) = delete;

  // The folder, or a file in it, by its Windows and by its Linux path.
  std::wstring Path(const std::string& Name = "") const { return Windows(UnixPath(Name)); }
  std::string UnixPath(const std::string& Name = "") const { return Name.empty() ? FUnixPath : FUnixPath + "/" + Name; }

  static std::wstring Windows(const std::string& UnixPath) {
    std::wstring Path = L"Z:";
    for (char C : UnixPath) Path += C == '/' ? L'\\' : static_cast<wchar_t>(C);
    return Path;
  }

 private:
  std::string FUnixPath;
};

// Quotes a path for the shell.
inline std::string ShellQuoted(const std::string& Text) {
  std::string Quoted = "'";
  for (char C : Text) Quoted += C == '\'' ? std::string("'\\''") : std::string(1, C);
  return Quoted + "'";
}

// The standard output of Command, run by the Linux shell in Folder; a
// command that fails, or does not end within a minute, fails the test.
inline std::string RunUnixTool(const TUnixScratchFolder& Folder, const std::string& Command) {
  static int Runs = 0;
  const std::string Name = "tool" + std::to_string(++Runs);
  const std::string Output = Folder.UnixPath(Name + ".out"), Status = Folder.UnixPath(Name + ".status");
  {
    std::ofstream Script(std::filesystem::path(Folder.Path(Name + ".sh")), std::ios::binary);
    Script << "#!/bin/sh\n(" << Command << ") >" << ShellQuoted(Output) << " 2>/dev/null\n"
           << "echo $? >" << ShellQuoted(Status + ".part") << "\n"
           << "mv " << ShellQuoted(Status + ".part") << " " << ShellQuoted(Status) << "\n";
  }
  // start.exe takes Linux paths after /unix.
  std::wstring Line = L"start.exe /unix /bin/sh ";
  for (char C : Folder.UnixPath(Name + ".sh")) Line += static_cast<wchar_t>(C);
  STARTUPINFOW Startup{};
  Startup.cb = sizeof Startup;
  PROCESS_INFORMATION Process{};
  // Wine now and then fails to start a process when the machine is busy;
  // a few tries tell that from a command that cannot start.
  for (int Try = 1; !CreateProcessW(nullptr, Line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                                    &Startup, &Process);
       ++Try) {
    if (Try == 5) {
      const DWORD Error = GetLastError();
      ADD_FAILURE() << "cannot start (error " << Error << "): " << Command;
      return std::string();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  WaitForSingleObject(Process.hProcess, INFINITE);
  CloseHandle(Process.hThread);
  CloseHandle(Process.hProcess);
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!std::filesystem::exists(Folder.Path(Name + ".status"))) {
    if (std::chrono::steady_clock::now() > Deadline) {
      ADD_FAILURE() << "did not end: " << Command;
      return std::string();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::ifstream StatusFile(std::filesystem::path(Folder.Path(Name + ".status")));
  int Code = -1;
  StatusFile >> Code;
  EXPECT_EQ(Code, 0) << "failed: " << Command;
  std::ifstream In(std::filesystem::path(Folder.Path(Name + ".out")), std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}
