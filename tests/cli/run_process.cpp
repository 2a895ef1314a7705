/*
 * Starts a child process with its standard streams redirected, feeds it the input, collects what
 * it writes and returns its exit status. The Windows and POSIX halves implement the same
 * functions. Both create the pipes, start the child, close the child's ends in this process, move
 * the data until the streams end, and only then collect the status. Windows moves the data with
 * two helper threads beside the calling one, POSIX with a single poll loop.
 */
#include "run_process.h"

#ifdef _WIN32

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <stdexcept>
#include <thread>

#include "utf16.h"

namespace {

using rflevel::WideFromUtf8;

void Check(bool ok, const char* what) {
  if (!ok)
    throw std::runtime_error(std::string(what) + ": error " + std::to_string(GetLastError()));
}

// One argument as the C run-time splits a command line: quoted when it is empty or holds a
// blank or a quote, with the backslashes before a quote (or before the closing quote) doubled.
std::wstring Quoted(const std::wstring& arg) {
  // An argument such as C:\dir goes through unchanged, since backslashes are special only before a
  // quote.
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are held back until the next character shows what they mean: one before a quote
    // becomes three, two for itself and one to escape the quote, while one before a letter stays
    // one.
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, L'\\');
  return quoted + L"\"";
}

// ReadFile fails once the pipe's write handles are all closed, which ends the loop; any other
// error ends it the same way, keeping what was read so far.
void ReadAll(HANDLE from, std::string& into) {
  char buffer[65536];
  DWORD n = 0;
  while (ReadFile(from, buffer, sizeof buffer, &n, nullptr) && n > 0) into.append(buffer, n);
}

}  // namespace

// Windows has no /dev/full: there the program's standard output is the NUL device opened for
// reading only, so that every write fails, as on a full disk, for a reason other than a reader
// that has gone.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::string& input, const std::string& stdout_path) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE in_read, in_write, out_read, out_write, err_read, err_write;
  Check(CreatePipe(&in_read, &in_write, &inherit, 0) &&
            CreatePipe(&out_read, &out_write, &inherit, 0) &&
            CreatePipe(&err_read, &err_write, &inherit, 0),
        "CreatePipe");
  // The child must not inherit this side's ends: with its own copy of in_write it would never see
  // the end of its input.
  for (HANDLE own : {in_write, out_read, err_read})
    SetHandleInformation(own, HANDLE_FLAG_INHERIT, 0);
  if (!stdout_path.empty()) {
    CloseHandle(out_read);
    CloseHandle(out_write);
    // Null tells the code below that there is no output to collect, so result.out stays empty.
    out_read = nullptr;
    out_write = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                            OPEN_EXISTING, 0, nullptr);
    Check(out_write != INVALID_HANDLE_VALUE, "CreateFileW NUL");
  }

  std::wstring command_line = Quoted(WideFromUtf8(program));
  for (const std::string& a : args) command_line += L" " + Quoted(WideFromUtf8(a));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in_read;
  startup.hStdOutput = out_write;
  startup.hStdError = err_write;
  PROCESS_INFORMATION process{};
  const std::wstring path = WideFromUtf8(program);
  Check(CreateProcessW(path.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                       nullptr, &startup, &process),
        "CreateProcessW");
  // If this process kept out_write or err_write open, the readers would still wait after the
  // child's exit.
  for (HANDLE child : {in_read, out_write, err_write}) CloseHandle(child);

  ProcessResult result;
  // The three pipes are served at the same time, because a child blocked on a full one would stop
  // serving the others.
  std::thread writer([&] {
    DWORD n = 0;
    for (std::size_t done = 0; done < input.size(); done += n) {
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(input.size() - done, 65536));
      // A child that stops reading is no error: the rest of the input is dropped.
      if (!WriteFile(in_write, input.data() + done, chunk, &n, nullptr) || n == 0) break;
    }
    CloseHandle(in_write);
  });
  std::thread out_reader([&] {
    if (out_read != nullptr) ReadAll(out_read, result.out);
  });
  ReadAll(err_read, result.err);
  // Both threads use locals by reference, so they must end before the handles close and the
  // function returns.
  out_reader.join();
  writer.join();
  if (out_read != nullptr) CloseHandle(out_read);
  CloseHandle(err_read);

  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  result.status = static_cast<int>(code);
  return result;
}

std::FILE* OpenFile(const std::string& path, const char* mode) {
  return _wfopen(WideFromUtf8(path).c_str(), WideFromUtf8(mode).c_str());
}

int RemoveFile(const std::string& path) { return _wremove(WideFromUtf8(path).c_str()); }

#else  // POSIX

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace {

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

}  // namespace

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::string& input, const std::string& stdout_path) {
  int in[2], out[2], err[2];
  Check(pipe(in) == 0 && pipe(out) == 0 && pipe(err) == 0, "pipe");
  const pid_t pid = fork();
  Check(pid >= 0, "fork");
  if (pid == 0) {
    dup2(in[0], 0);
    if (stdout_path.empty()) {
      dup2(out[1], 1);
    } else {
      const int fd = open(stdout_path.c_str(), O_WRONLY);
      // The child cannot throw to the caller, so a failed open, like a failed execv below, shows
      // as status 127. With _exit, stdio buffers copied from the parent are not flushed a second
      // time.
      if (fd < 0) _exit(127);
      dup2(fd, 1);
      close(fd);
    }
    dup2(err[1], 2);
    // The duplicates on 0, 1 and 2 remain. An in[1] left open here would keep the child from
    // seeing the end of its own input.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  // Without this, a write to a child that has closed its input would kill this process; now write
  // returns -1. The setting is process-wide and stays after the return.
  signal(SIGPIPE, SIG_IGN);

  ProcessResult result;
  std::size_t written = 0;
  int to_child = in[1];
  if (input.empty()) {
    close(to_child);
    to_child = -1;
  }
  bool out_open = true, err_open = true;
  while (out_open || err_open || to_child >= 0) {
    pollfd fds[3];
    nfds_t n = 0;
    if (out_open) fds[n++] = {out[0], POLLIN, 0};
    if (err_open) fds[n++] = {err[0], POLLIN, 0};
    if (to_child >= 0) fds[n++] = {to_child, POLLOUT, 0};
    Check(poll(fds, n, -1) >= 0, "poll");
    for (nfds_t i = 0; i < n; ++i) {
      // A hang-up or error sets revents without being asked for, so a closed pipe also reaches the
      // read or write below.
      if (fds[i].revents == 0) continue;
      if (fds[i].fd == to_child) {
        const ssize_t w = write(to_child, input.data() + written, input.size() - written);
        if (w > 0) written += static_cast<std::size_t>(w);
        if (w < 0 || written == input.size()) {
          close(to_child);
          to_child = -1;
        }
        continue;
      }
      char buffer[65536];
      const ssize_t r = read(fds[i].fd, buffer, sizeof buffer);
      if (r <= 0) {
        if (fds[i].fd == out[0])
          out_open = false;
        else
          err_open = false;
        continue;
      }
      (fds[i].fd == out[0] ? result.out : result.err).append(buffer, static_cast<std::size_t>(r));
    }
  }
  close(out[0]);
  close(err[0]);
  int status = 0;
  Check(waitpid(pid, &status, 0) == pid, "waitpid");
  // A child killed by signal 9 gives 128 + 9 = 137.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

std::FILE* OpenFile(const std::string& path, const char* mode) {
  return std::fopen(path.c_str(), mode);
}

int RemoveFile(const std::string& path) { return std::remove(path.c_str()); }

#endif
