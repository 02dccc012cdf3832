// One measurement of the download benchmark, run by bench/download/run.sh
// (which serves the page and the stream, times curl on the same stream in
// the same rounds and prints the medians):
//
//   download_bench socket <chunk bytes> <stream address> <output folder> <size>
//     reads the stream in this process with the program's HTTP socket in
//     pieces of the given size, written to a file as the program does;
//   download_bench program <program> <page address> <output folder> <size>
//     the whole download in the real program, driven like a user (address,
//     Download, the save dialog), timed from the save dialog's OK to
//     "Download Complete", with its working set after start and at its peak.
//
// Prints one line: "seconds <s>" (and for the program "start <bytes> peak
// <bytes>"), or "failed <why>" with exit code 1.
#include "Afx.h"
#include "BenchSupport.h"
#include "HttpSocket.h"
#include "ProgramDriver.h"
#include "TestSupport.h"

#include <psapi.h>
#include <shlobj.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using tavbench::NowSeconds;

// Closes the windows Explorer opened on a folder (named after the folder).
void CloseExplorerOn(const std::string& strFolderName)
{
    HWND hWnd = nullptr;
    if (tavtest::WaitUntil([&] { return (hWnd = FindWindowA("ExplorerWClass", strFolderName.c_str())) != nullptr; },
                           5000, 50))
        PostMessageA(hWnd, WM_CLOSE, 0, 0);
}

LONGLONG FileSize(const std::string& strPath)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(strPath.c_str(), GetFileExInfoStandard, &data))
        return -1;
    return (static_cast<LONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// Reads the stream with the program's HTTP socket in nChunk pieces into a
// file; the seconds it took, or a negative number on failure.
double SocketRead(const std::string& strAddress, const std::string& strFile, long nChunk, LONGLONG nSize)
{
    // http://host[:port]/object
    std::string strRest = strAddress.substr(strAddress.find("//") + 2);
    std::string strHostPort = strRest.substr(0, strRest.find('/'));
    std::string strObject = strRest.substr(strHostPort.size());
    std::string strHost = strHostPort.substr(0, strHostPort.find(':'));
    int nPort = strHostPort.find(':') == std::string::npos ? 80 : atoi(strHostPort.c_str() + strHost.size() + 1);

    double dStart = NowSeconds();
    CHttpSocket socket;
    long nLength = 0;
    socket.FormatRequestHeader(&strHost[0], &strObject[0], nLength, nullptr, nullptr, 0, 0, 0);
    if (!socket.Socket() || !socket.Connect(&strHost[0], nPort) || !socket.SendRequest(nullptr, 0) ||
        socket.GetServerState() != 200)
        return -1;
    CFile file;
    if (!file.Open(strFile.c_str(), CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyNone))
        return -1;
    std::vector<char> buffer(static_cast<size_t>(nChunk));
    LONGLONG nCount = 0;
    while (nCount < nSize) {
        long nRead = socket.Receive(buffer.data(), nChunk);
        if (nRead <= 0 || !file.Write(buffer.data(), static_cast<UINT>(nRead)))
            return -1;
        nCount += nRead;
    }
    file.Close();
    double dSeconds = NowSeconds() - dStart;
    DeleteFileA(strFile.c_str());
    return dSeconds;
}

struct CProgramRun {
    double dSeconds = -1;
    SIZE_T nPeakWorkingSet = 0;
    SIZE_T nWorkingSetAtStart = 0;
    std::string strMessage;
};

// The whole download in the real program, as a user does it.
CProgramRun ProgramDownload(const std::string& strProgram, const std::string& strPage, const std::string& strFile)
{
    CProgramRun run;
    // Closed by its destructor.
    tavtest::CProgram program;
    if (!program.Start(strProgram)) {
        run.strMessage = "no main window";
        return run;
    }
    HWND hMain = program.Main();
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof(counters);
    GetProcessMemoryInfo(program.Process(), &counters, sizeof(counters));
    run.nWorkingSetAtStart = counters.WorkingSetSize;

    SendDlgItemMessageA(hMain, 1002, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(strPage.c_str()));
    SendDlgItemMessageA(hMain, 1006, CB_SETCURSEL, 0, 0);
    PostMessageA(hMain, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(hMain, IDOK)));
    HWND hSave = program.WaitForDialog("Save As");
    if (!hSave) {
        run.strMessage = "no save dialog";
        return run;
    }
    SendDlgItemMessageA(hSave, 0x47C, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(strFile.c_str()));
    double dStart = NowSeconds();
    PostMessageA(hSave, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    // Polled often but cheaply (FindWindow asks no window for its text), so
    // that neither the poll's interval nor its cost shows in the time.
    HWND hBox = nullptr;
    tavtest::WaitUntil(
        [&] {
            // The comparison ignores case, so the main window ("Tavmio")
            // matches too.
            hBox = nullptr;
            while ((hBox = FindWindowExA(nullptr, hBox, "#32770", "tavmio")) != nullptr)
                if (hBox != hMain && IsWindowVisible(hBox) && tavtest::ProcessOf(hBox) == program.Pid())
                    return true;
            return false;
        },
        600000, 2);
    if (!hBox) {
        run.strMessage = "no message after the transfer";
        return run;
    }
    run.dSeconds = NowSeconds() - dStart;
    char szText[256] = {};
    GetDlgItemTextA(hBox, 0xFFFF, szText, sizeof(szText));
    run.strMessage = szText;
    GetProcessMemoryInfo(program.Process(), &counters, sizeof(counters));
    run.nPeakWorkingSet = counters.PeakWorkingSetSize;
    PostMessageA(hBox, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    std::string strFolder = strFile.substr(0, strFile.rfind('\\'));
    CloseExplorerOn(strFolder.substr(strFolder.rfind('\\') + 1));
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string strMode = argc > 1 ? argv[1] : "";
    if (argc != 6 || (strMode != "socket" && strMode != "program")) {
        fprintf(stderr, "usage: download_bench socket <chunk bytes> <stream address> <output folder> <size>\n"
                        "       download_bench program <program> <page address> <output folder> <size>\n");
        return 2;
    }
    const std::string strFolder = argv[4];
    const LONGLONG nSize = _atoi64(argv[5]);
    const std::string strFile = strFolder + "\\bench-" + std::to_string(nSize);
    tavtest::CWinsockScope winsock;

    if (strMode == "socket") {
        double dSeconds = SocketRead(argv[3], strFile + ".socket", atol(argv[2]), nSize);
        if (dSeconds <= 0) {
            printf("failed socket read\n");
            return 1;
        }
        printf("seconds %.4f\n", dSeconds);
        return 0;
    }

    // The program keeps its temporary page there; it must exist.
    char szAppData[MAX_PATH] = {};
    SHGetSpecialFolderPathA(nullptr, szAppData, CSIDL_APPDATA, FALSE);
    CreateDirectoryA((std::string(szAppData) + "\\Tavmio").c_str(), nullptr);
    CProgramRun run = ProgramDownload(argv[2], argv[3], strFile);
    bool bOk = run.strMessage == "Download Complete" && FileSize(strFile + ".flv") == nSize;
    DeleteFileA((strFile + ".flv").c_str());
    if (!bOk) {
        printf("failed %s\n", run.strMessage.c_str());
        return 1;
    }
    printf("seconds %.4f start %llu peak %llu\n", run.dSeconds, static_cast<unsigned long long>(run.nWorkingSetAtStart),
           static_cast<unsigned long long>(run.nPeakWorkingSet));
    return 0;
}
