#pragma once
// A window with the two layers lists of a comparison side by side and the
// marker strip between them, linked as the comparison window links them.
// It stands in for the comparison window until that exists: the UI tests
// and the tandrel-lists viewer use it.
#include <QWidget>
#include <memory>
#include <string>

#include "psd/psd_document.h"

namespace tandrel {

class CLayersListBox;
class CLayersListPair;
class CLayersScroll;

class CLayersTestWindow : public QWidget {
  Q_OBJECT

 public:
  explicit CLayersTestWindow(QWidget* parent = nullptr);
  ~CLayersTestWindow() override;

  // Loads both files and shows their comparison. On failure nothing changes
  // and error says which file could not be opened and why.
  bool Load(const std::string& leftPath, const std::string& rightPath, std::string& error);
  // Shows the comparison of two documents (either may be none); the window
  // keeps them.
  void Show(std::unique_ptr<CPSDDocument> left, std::unique_ptr<CPSDDocument> right);

  CLayersListBox& Left() { return *left_; }
  CLayersListBox& Right() { return *right_; }
  CLayersScroll& Strip() { return *strip_; }

 private:
  std::unique_ptr<CLayersListPair> pair_;  // the lists' models, kept until the lists went
  std::unique_ptr<CPSDDocument> leftDocument_;
  std::unique_ptr<CPSDDocument> rightDocument_;
  CLayersScroll* strip_;
  CLayersListBox* left_;
  CLayersListBox* right_;
};

}  // namespace tandrel
