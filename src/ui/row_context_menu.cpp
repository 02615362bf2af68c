// The rows' context menu: the row's name and changes to the clipboard, the
// side's file in the file manager and in the image editor.
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QMenu>
#include <QToolButton>
#include <QUrl>
#include <string>

#include "compare/layer_item.h"
#include "psd/psd_layer.h"
#include "stream/text_encoding.h"
#include "ui/layers_list_box.h"
#include "ui/tandrel_doc.h"
#include "ui/tandrel_view.h"
#include "views/file_name_text.h"
#include "views/row_change_lines.h"

namespace tandrel {

namespace {

// The name as the row shows it: the Unicode name where the file stores one.
QString RowName(const CLayerItem& row) {
  // A row whose side has a gap has no record of its own: the name is empty, and the Copy name
  // action is then disabled.
  if (row.ownRecord == nullptr) return {};
  const CPSDLayer& record = *row.ownRecord;
  // The Unicode name wins when present; otherwise the byte name is converted as Cp1251, and
  // CleanText makes the result fit on one shown line.
  const std::string text = !record.unicodeName.empty() ? record.unicodeName : Cp1251ToUtf8(record.name);
  return QString::fromStdString(CleanText(text, CleanFor::kShownLine));
}

std::string FolderOfFile(const std::string& path) {
  // The part before the last slash. For example, "dir/a.psd" gives "dir", "/a.psd" gives "/", and
  // a bare "a.psd" gives ".".
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace

QMenu* CTandrelView::MakeRowMenu(int side, int visibleIndex) {
  // A new menu on each call, parented to the view. The caller pops it up and lets it delete itself
  // when it closes.
  auto* menu = new QMenu(this);
  menu->setObjectName("rowMenu");
  const CLayersListModel& model = lists_[side]->Model();
  const CLayerItem* row = model.GetVisibleRow(visibleIndex);
  // The row's own record, or its partner's where this side has a gap.
  const CLayerItem* named = row;
  // For a gap, the partner list is read at the same visible index, so the name shown is that of
  // the row facing the gap.
  if (row && row->ownRecord == nullptr && model.Partner()) named = model.Partner()->GetVisibleRow(visibleIndex);
  const QString name = named ? RowName(*named) : QString();

  // Both texts are captured by value when the menu is built, so the clipboard gets what the row
  // showed when the menu opened.
  QAction* copyName = menu->addAction("Copy &name", this, [name] { QApplication::clipboard()->setText(name); });
  copyName->setEnabled(!name.isEmpty());
  // Changes are offered only while the lists show the loaded documents, because between a load and
  // the rebuild the rows still point into the document that was replaced.
  const QString changes = ListsShowCurrentDocuments() && row
                              ? QString::fromStdString(RowTooltipText(model, visibleIndex))
                              : QString();
  QAction* copyChanges =
      menu->addAction("Copy &changes", this, [changes] { QApplication::clipboard()->setText(changes); });
  copyChanges->setEnabled(!changes.isEmpty());
  menu->addSeparator();

  std::string path;
  // path stays empty for an empty side, and both file actions are then disabled.
  const bool hasFile = doc_.GetSidePath(side, path);
  const char* sideName = side == 0 ? "left" : "right";
  QAction* show = menu->addAction(QString("Show the %1 file in the file &manager").arg(sideName), this, [this, path] {
    const std::string folder = FolderOfFile(path);
    // A showFolder hook, when set, is used instead of the desktop's default handler. Either one
    // returning false gives the error, and only when there is a host to show it.
    const bool shown = showFolder ? showFolder(folder)
                                  : QDesktopServices::openUrl(QUrl::fromLocalFile(QFile::decodeName(folder.c_str())));
    if (!shown && host_)
      host_->ShowError("No file manager could be started to show the folder:\n" +
                           QString::fromStdString(DisplayFileName(folder)),
                       "Show in file manager", QString());
  });
  show->setEnabled(hasFile);
  QAction* edit = menu->addAction(QString("Open the %1 file in the image &editor").arg(sideName), this,
                                  [this, side] { OpenInPhotoshop(side); });
  // The editor entry follows the side's editor button, which UpdateButtons enables only when the
  // command is enabled and an image editor was found.
  edit->setEnabled(hasFile && photoshopButtons_[side]->isEnabled());
  return menu;
}

}  // namespace tandrel
