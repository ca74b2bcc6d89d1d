// The Contents, Index and Find pages of the main window.
#include <QListWidget>
#include <QTreeWidget>

#include "app/main_window.h"

namespace quillet {

void MainWindow::ClearFind() {}
void MainWindow::GenTree() {}
void MainWindow::GenIndex() {}
void MainWindow::txtSearchIndex_Change() {}
void MainWindow::txtSearchIndex_KeyUp(int, int) {}
void MainWindow::lstIndex_DblClick() {}
void MainWindow::TreeView_DblClick() {}
void MainWindow::tmrFind_Timer() {}
void MainWindow::FindMatches() {}
void MainWindow::UpdateFound() {}
void MainWindow::lstFoundWords_Click() {}
void MainWindow::cmdSelectAll_Click() {}
void MainWindow::cmdDeselect_Click() {}
void MainWindow::lstFoundNodes_DblClick() {}
void MainWindow::mnuFind_Click() {}
void MainWindow::mnuPrefs_Click() {}
void MainWindow::mnuAbout_Click() {}

}  // namespace quillet
