/*
 * Runs the main dialog of the downloader. The constructor loads the icon and a skin theme from the
 * executable's folder. DoDataExchange binds the controls, the address and the quality index.
 * OnWndMsg routes button clicks, closing, the about box, minimized painting and the download
 * progress message by hand. OnOK starts the job's worker thread on this dialog. OnCancel, OnClose
 * and the destructor all stop the job first, so the worker never outlives the controls it writes
 * to.
 */
#include "DownloaderDlg.h"

#include "LinkLabel.h"
#include "Resource.h"
#include "XTPSkinEngine.h"

namespace {

const char kProductPage[] = "http://www.tavmio.example/product_info.php?products_id=427";

// The folder of the executable, without the final backslash; empty when the
// path has none.
CString GetProgramFolder()
{
    // For example, "C:\Apps\tav.exe" has its last backslash at index 7, which gives "C:\Apps".
    char szPath[MAX_PATH] = {};
    GetModuleFileNameA(AfxGetInstanceHandle(), szPath, MAX_PATH);
    CString strPath(szPath);
    int nSlash = strPath.ReverseFind('\\');
    return nSlash > 0 ? strPath.Left(nSlash) : CString();
}

} // namespace

// A quality of -1 means no profile is chosen, and OnOK refuses to start while it stays -1.
CDownloaderDlg::CDownloaderDlg(CWnd* pParent)
    : CDialog(IDD_DOWNLOADER_DIALOG, pParent), m_nQuality(-1)
{
    m_hIcon = LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_MAINFRAME));

    CString strTheme = GetProgramFolder() + "\\vista.cjstyles";
    // Without an engine instance the dialog runs unskinned; otherwise the engine keeps its current
    // options and adds SKIN_OPTION_METRICS.
    if (CXTPSkinEngine* pEngine = CXTPSkinEngine::GetInstance()) {
        pEngine->SetOptions(pEngine->GetOptions() | SKIN_OPTION_METRICS);
        pEngine->LoadTheme(strTheme, nullptr);
    }
}

CDownloaderDlg::~CDownloaderDlg()
{
    // The worker uses the controls below, which are destroyed before the
    // job: it must be gone first.
    m_task.Stop();
}

void CDownloaderDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_EDIT_REPLY, m_editReply);
    DDX_Control(pDX, IDC_EDIT_REQUEST, m_editRequest);
    DDX_Control(pDX, IDC_SPEED, m_speedLabel);
    DDX_Control(pDX, IDC_PROGRESS, m_progress);
    DDX_Text(pDX, IDC_EDIT_URL, m_strURL);
    // Reads -1 when the combo box has no selection.
    DDX_CBIndex(pDX, IDC_COMBO_QUALITY, m_nQuality);
}

BOOL CDownloaderDlg::OnInitDialog()
{
    CDialog::OnInitDialog();

    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);

    m_progress.ShowWindow(SW_HIDE);

    // Selects the first profile, so a plain click on OK works.
    m_nQuality = 0;
    UpdateData(FALSE);
    return TRUE;
}

BOOL CDownloaderDlg::OnWndMsg(UINT nMsg, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    switch (nMsg) {
    case WM_COMMAND:
        // Only clicks are routed here; other notifications, such as edit changes, go on to
        // CDialog.
        if (HIWORD(wParam) != BN_CLICKED)
            break;
        switch (LOWORD(wParam)) {
        case IDC_PAUSE:
            OnPauseContinue();
            return TRUE;
        case IDC_STOP:
            OnStop();
            return TRUE;
        case IDC_GUIDE:
            OnGuide();
            return TRUE;
        default:
            break;
        }
        break;
    case WM_CLOSE:
        OnClose();
        return TRUE;
    case WM_SYSCOMMAND:
        // The system uses the low four bits of system command codes, so they are masked before
        // comparing.
        if ((wParam & 0xFFF0) == IDM_ABOUTBOX) {
            OnSysCommand(static_cast<UINT>(wParam));
            return TRUE;
        }
        break;
    case WM_PAINT:
        // Only the minimized icon is drawn by hand; a normal window is painted by CDialog.
        if (IsIconic()) {
            OnPaint();
            return TRUE;
        }
        break;
    case WM_QUERYDRAGICON:
        *pResult = reinterpret_cast<LRESULT>(m_hIcon);
        return TRUE;
    case WM_DOWNLOAD_PROGRESS:
        // Progress is drawn on the dialog's own thread when this message arrives.
        m_task.ShowProgress();
        *pResult = 0;
        return TRUE;
    default:
        break;
    }
    return CDialog::OnWndMsg(nMsg, wParam, lParam, pResult);
}

void CDownloaderDlg::OnOK()
{
    UpdateData(TRUE);
    if (m_nQuality == -1) {
        AfxMessageBox("Please select a profile!");
        return;
    }
    // Stops any running job and resets the bar, so that only one worker runs.
    OnStop();
    m_task.StartThread(*this);
}

void CDownloaderDlg::OnCancel()
{
    // Escape ends the dialog: the download goes first, so that its worker
    // never shows a box for a window that is gone.
    OnStop();
    CDialog::OnCancel();
}

void CDownloaderDlg::OnPauseContinue()
{
    UpdateData(TRUE);
    m_task.TogglePause();
    ::SetDlgItemTextA(m_hWnd, IDC_PAUSE, m_task.m_bPaused ? "Continue" : "Pause");
}

void CDownloaderDlg::OnStop()
{
    m_task.Stop();
    m_progress.SetPos(0);
}

void CDownloaderDlg::OnGuide()
{
    CLinkLabel link;
    link.OpenAddress(kProductPage, SW_SHOWMAXIMIZED);
}

void CDownloaderDlg::OnClose()
{
    OnStop();
    Default();
}

void CDownloaderDlg::OnSysCommand(UINT)
{
    CDialog dlgAbout(IDD_ABOUTBOX);
    dlgAbout.DoModal();
}

void CDownloaderDlg::OnPaint()
{
    PAINTSTRUCT ps;
    HDC hDC = BeginPaint(m_hWnd, &ps);
    // Lets the default handling erase the minimized window's background before the icon is drawn.
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(hDC), 0);

    RECT rect;
    GetClientRect(&rect);
    // Centres the icon. For example, a client 36 wide and an icon 32 wide give x = (36 - 32 + 1) /
    // 2 = 2.
    int x = (rect.right - rect.left - GetSystemMetrics(SM_CXICON) + 1) / 2;
    int y = (rect.bottom - rect.top - GetSystemMetrics(SM_CYICON) + 1) / 2;
    DrawIcon(hDC, x, y, m_hIcon);
    EndPaint(m_hWnd, &ps);
}
