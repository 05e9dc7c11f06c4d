// A TCP server on 127.0.0.1, at a port the system chooses, for the download
// tests: its own thread accepts one connection after another and lets the
// test's Answer hold the conversation. Nothing but the loopback address is
// ever listened on or contacted.
#pragma once

#include <winsock2.h>
// winsock2.h before windows.h, which would bring the old socket interface.
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TLoopbackServer {
 public:
  using TAnswer = std::function<void(TLoopbackServer& Server, SOCKET Client)>;

  explicit TLoopbackServer(TAnswer Answer) : FAnswer(std::move(Answer)) {
    WSADATA Data;
    WSAStartup(MAKEWORD(2, 2), &Data);
    FListener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in Address{};
    Address.sin_family = AF_INET;
    Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    Address.sin_port = 0;
    bind(FListener, reinterpret_cast<const sockaddr*>(&Address), sizeof(Address));
    listen(FListener, 4);
    int Length = sizeof(Address);
    getsockname(FListener, reinterpret_cast<sockaddr*>(&Address), &Length);
    FPort = ntohs(Address.sin_port);
    FThread = std::thread([this] { Run(); });
  }
  ~TLoopbackServer() {
    FStopping = true;
    FThread.join();
    closesocket(FListener);
    WSACleanup();
  }
  TLoopbackServer(const TLoopbackServer&) = delete;
  TLoopbackServer& operator=(const TLoopbackServer&) = delete;

  std::uint16_t Port() const { return FPort; }
  // "http://127.0.0.1:PORT" followed by Path.
  std::wstring Url(const std::wstring& Path) const { return L"http://127.0.0.1:" + std::to_wstring(FPort) + Path; }
  // The HTTP request heads and FTP command lines read so far.
  std::vector<std::string> Heads() {
    std::lock_guard<std::mutex> Guard(FLock);
    return FHeads;
  }

  // Sends all of Bytes; false once the client has gone.
  static bool SendAll(SOCKET Client, const std::string& Bytes) {
    std::size_t Sent = 0;
    while (Sent < Bytes.size()) {
      const int Count = send(Client, Bytes.data() + Sent, static_cast<int>(Bytes.size() - Sent), 0);
      if (Count <= 0) return false;
      Sent += static_cast<std::size_t>(Count);
    }
    return true;
  }
  // Waits until the client closes the connection, the server stops or Limit passes.
  void WaitForClose(SOCKET Client, std::chrono::milliseconds Limit) {
    const auto End = std::chrono::steady_clock::now() + Limit;
    char Byte;
    while (!FStopping && std::chrono::steady_clock::now() < End) {
      if (!Readable(Client)) continue;
      if (recv(Client, &Byte, 1, 0) <= 0) return;
    }
  }
  bool Stopping() const { return FStopping; }

  // An HTTP request up to its empty line, or an FTP command up to its line
  // end: what arrives within a few seconds. Empty once the client has gone.
  std::string ReadHead(SOCKET Client) { return ReadUntil(Client, "\r\n\r\n"); }
  std::string ReadLine(SOCKET Client) { return ReadUntil(Client, "\r\n"); }

 private:
  // Whether Socket has something to read (or has closed) within a tenth of a second.
  static bool Readable(SOCKET Socket) {
    fd_set Set;
    FD_ZERO(&Set);
    FD_SET(Socket, &Set);
    timeval Wait{0, 100000};
    return select(0, &Set, nullptr, nullptr, &Wait) > 0;
  }

  // Byte by byte, so that nothing after Terminator is taken from the socket.
  std::string ReadUntil(SOCKET Client, const std::string& Terminator) {
    std::string Text;
    const auto End = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    char Byte;
    while (!Text.ends_with(Terminator) && Text.size() < 16384 && !FStopping && std::chrono::steady_clock::now() < End) {
      if (!Readable(Client)) continue;
      if (recv(Client, &Byte, 1, 0) <= 0) break;
      Text += Byte;
    }
    std::lock_guard<std::mutex> Guard(FLock);
    FHeads.push_back(Text);
    return Text;
  }

  void Run() {
    while (!FStopping) {
      if (!Readable(FListener)) continue;
      const SOCKET Client = accept(FListener, nullptr, nullptr);
      if (Client == INVALID_SOCKET) continue;
      FAnswer(*this, Client);
      shutdown(Client, SD_SEND);
      closesocket(Client);
    }
  }

  TAnswer FAnswer;
  SOCKET FListener = INVALID_SOCKET;
  std::uint16_t FPort = 0;
  std::atomic<bool> FStopping{false};
  std::mutex FLock;
  std::vector<std::string> FHeads;
  std::thread FThread;
};
