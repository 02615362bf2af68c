#pragma once
// The preview of one side's composite image: zoom, drag, zoom area and fit
// over a CPreviewModel. Paints only the visible part of the image; tells
// its parent through changed() after every zoom or scroll the user makes
// (and never after a change the program makes).
#include <QImage>
#include <QWidget>
#include <array>
#include <cstdint>

#include "pipeline/difference_composer.h"
#include "platform/byte_block.h"
#include "views/pixel_view_model.h"
#include "views/preview_model.h"
#include "views/preview_wheel.h"

class QScrollBar;

namespace tandrel {

class CCompositeDifference;

class CRender : public QWidget {
  Q_OBJECT
 public:
  CRender(int controlId, QWidget* parent = nullptr);

  // The cursor of each tool (index 0: no image), shared by all previews.
  static void SetCursorTable(const std::array<QCursor, 6>& cursors);

  // pixels: width x height 32-bit pixels, rows top to bottom; nullptr clears.
  bool SetImage(int32_t width, int32_t height, int bitsPerPixel, const uint8_t* pixels);
  // Shows width x height 32-bit pixels (compact rows) without copying them:
  // the preview keeps the block. They must be premultiplied by alpha when
  // `translucent`, and are taken as opaque otherwise.
  bool AdoptImage(int32_t width, int32_t height, CByteBlock pixels, bool translucent);
  // Gives up its pixels (as AdoptImage took them) and shows no image.
  CByteBlock TakeImage();
  // Trades images with another preview; each then shows its new image whole.
  void SwapImage(CRender& other);
  void SetTool(int tool);
  void StepZoom(bool in);
  // One zoom step about a point of the preview, as a notch of Ctrl+wheel.
  void StepZoomAt(QPoint at, bool in);
  bool GetViewState(CPreviewViewState& state) const { return model_.GetViewState(state); }
  bool ApplyViewState(const CPreviewViewState& state);
  void SetScaleFactor(float factor);
  float GetFitZoom() const { return model_.GetFitZoom(); }
  // Paints at once.
  void Redraw() { repaint(); }

  // How the composites are shown against each other: the mode and its
  // settings, the changed pixels and regions (null: none), and the other
  // side's preview, drawn through this one in the one-preview modes. All
  // outlive this preview or are set again.
  void SetPixelView(CPixelViewModel* pixelView, const CCompositeDifference* difference, const CRender* other);
  // The changes or the mode's settings changed: the next paint draws them anew.
  void PixelViewChanged();
  // What the preview says while it has no image ("Drop a PSD here ...").
  void SetEmptyHint(const QString& text);
  // A layer's rectangle (image coordinates) to outline; empty: none.
  void SetLayerOutline(const PsdRect& rect);
  // The right side's layer rectangle, for the left preview: outlined in its
  // own colour, both outlines tagged with their side, while this preview
  // shows both documents.
  void SetOtherLayerOutline(const PsdRect& rect);
  // Scrolls (or zooms out) so that an image rectangle is in view, see
  // CPreviewModel::RevealRect; true when the view moved.
  bool RevealRect(const PsdRect& rect);
  // Shows the area around imagePixel at `zoom`, as a user's zoom would.
  void ZoomTo(float zoom, PreviewPoint imagePixel);
  const QImage& Image() const { return image_; }

  int ControlId() const { return controlId_; }
  const CPreviewModel& Model() const { return model_; }

 signals:
  void changed(int controlId);
  // Ctrl+wheel or keypad + (-) at Fit: the view leaves Fit for the zoom-in
  // (zoom-out) tool in both previews before this preview zooms.
  void leaveFitWanted(bool zoomIn);
  // The pointer moved to image pixel (x, y) of this preview's image (which
  // may lie outside it); `over` false: it left the picture area.
  void pointerOverPixel(int controlId, int x, int y, bool over);
  // Ctrl+click at a point of the preview (its own coordinates), over image
  // pixel (x, y): the layer there is wanted.
  void layerPickWanted(int controlId, QPoint at, int x, int y);
  // A right click (or the menu key) at a point of the preview, in its own
  // coordinates, over image pixel (x, y).
  void contextMenuWanted(int controlId, QPoint at, int x, int y);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  static constexpr int kBorder = 1;
  void ScrollAction(bool vertical, int action);
  void ApplyScrollBars();
  void Carry(const PreviewReaction& reaction);
  void UpdateCursor();
  // The image pixel under a point of the widget (whole pixels, rounded down,
  // also outside the image), and whether the point lies on the picture area.
  PreviewPoint PixelUnder(QPoint widgetPoint) const;
  bool OnPictureArea(QPoint widgetPoint) const;
  // The pointer is at `at`: tells where (pointerOverPixel), and shows the
  // picking cursor while Ctrl is held over the picture.
  void ShowPointer(QPoint at, Qt::KeyboardModifiers modifiers);
  // The image averaged down to the shown size, for zooms below 1; in the
  // difference mode the grey one.
  const QImage* ScaledImage();
  bool ShowsGrey() const;
  // The whole image in grey, made once; and the grey of only the image
  // pixels a frame draws (null when they are too many: GreyImage then).
  const QImage& GreyImage();
  QImage GreyPart(const PsdRect& source) const;
  // The changed pixels of the visible part, shaded by their change, at screen resolution.
  void PaintChangedPixels(QPainter& p, const PreviewPaintGeometry& g);
  void PaintOther(QPainter& p, const PreviewPaintGeometry& g, const QRect& clip, double opacity);
  void PaintRegions(QPainter& p, const PreviewPaintGeometry& g);

  int controlId_;
  CPreviewModel model_;
  CByteBlock pixels_;
  QImage image_;  // over pixels_
  QImage scaled_;
  QImage scaledGrey_;  // scaled_ in grey, made when the difference mode first needs it
  QImage grey_;
  CPixelViewModel* pixelView_ = nullptr;
  const CCompositeDifference* difference_ = nullptr;
  const CRender* other_ = nullptr;
  // The red layer of the last paint and what it was made for.
  QImage changed_;
  PsdRect changedSource_;
  QSize changedSize_;
  int changedThreshold_ = -1;
  // The outlines of the regions over the view, and what they were drawn for.
  QImage outlines_;
  ScreenMapping outlinesMap_;
  uint64_t outlinesGeneration_ = 0;
  bool draggingDivider_ = false;
  bool pickCursor_ = false;  // the cursor shows that a click picks a layer
  PsdRect layerOutline_;
  PsdRect otherLayerOutline_;
  QString emptyHint_;
  QScrollBar* hBar_;
  QScrollBar* vBar_;
  bool settingBars_ = false;
  bool translucent_ = false;  // some pixel of the image is less than opaque
  CWheelSteps zoomWheel_;
};

}  // namespace tandrel
