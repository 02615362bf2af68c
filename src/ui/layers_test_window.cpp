#include "ui/layers_test_window.h"

#include <QHBoxLayout>

#include "ui/layers_list_box.h"
#include "ui/layers_scroll.h"
#include "views/layers_list_pair.h"

namespace tandrel {

CLayersTestWindow::CLayersTestWindow(QWidget* parent)
    : QWidget(parent), pair_(std::make_unique<CLayersListPair>()) {
  // The strip first: children go in creation order, and the left list tells
  // the strip about its rows until it goes.
  strip_ = new CLayersScroll(this);
  left_ = new CLayersListBox(pair_->List(0), this);
  right_ = new CLayersListBox(pair_->List(1), this);
  strip_->setFixedWidth(strip_->sizeHint().width());
  left_->SetMarkerStrip(strip_);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(0);
  layout->addWidget(left_, 1);
  layout->addWidget(strip_);
  layout->addWidget(right_, 1);
  resize(760, 480);
}

CLayersTestWindow::~CLayersTestWindow() {
  // The lists show the pair's models: they go first.
  delete left_;
  delete right_;
}

bool CLayersTestWindow::Load(const std::string& leftPath, const std::string& rightPath, std::string& error) {
  auto left = std::make_unique<CPSDDocument>();
  auto right = std::make_unique<CPSDDocument>();
  for (auto [document, path] : {std::pair{left.get(), &leftPath}, std::pair{right.get(), &rightPath}}) {
    if (!document->Load(*path)) {
      error = "cannot open '" + *path + "': " + document->LoadError().ToString();
      return false;
    }
  }
  Show(std::move(left), std::move(right));
  return true;
}

void CLayersTestWindow::Show(std::unique_ptr<CPSDDocument> left, std::unique_ptr<CPSDDocument> right) {
  CLayersListModel& l = left_->Model();
  CLayersListModel& r = right_->Model();
  l.SetLinked(false);
  r.SetLinked(false);
  l.EnableDrawing(false);
  r.EnableDrawing(false);
  // The rows point into the documents: rebuild before the old ones go.
  l.BuildComparison(left.get(), right.get());
  r.BuildComparison(right.get(), left.get());
  leftDocument_ = std::move(left);
  rightDocument_ = std::move(right);
  l.SetLinked(true);
  r.SetLinked(true);
  l.EnableDrawing(true);
  r.EnableDrawing(true);
}

}  // namespace tandrel
