#pragma once
// Renders the thumbnails of the layer rows of a pair shown without them, on
// threads of its own, while the window goes on: the rows asked for first
// (those in view), then the rest in list order. The threads only read the
// documents; the finished thumbnails are written into their rows by the
// thread that owns the rows (TakeFinished), so a row never changes under a
// painter. The documents and rows must outlive the queue or its Stop().
#include <atomic>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "compare/layer_item.h"
#include "imaging/layer_item_factory.h"

namespace tandrel {

class CPSDDocument;

class CThumbnailQueue {
 public:
  struct Job {
    const CPSDDocument* document;  // the row's own document
    CLayerItem_Layer* row;         // a row with its own record
  };
  CThumbnailQueue() = default;
  CThumbnailQueue(const CThumbnailQueue&) = delete;
  CThumbnailQueue& operator=(const CThumbnailQueue&) = delete;
  ~CThumbnailQueue() { Stop(); }

  // Starts `threads` threads (at least one) over the jobs, the rows of
  // `first` before the others.
  void Start(std::vector<Job> jobs, unsigned threads, const std::vector<const CLayerItem_Layer*>& first = {});
  // Lets the threads finish the thumbnail in hand and waits for them; the
  // rest is not rendered.
  void Stop();
  // Rows to render before any other not yet started, the first of them first.
  void MoveForward(const std::vector<const CLayerItem_Layer*>& rows);
  // Writes the thumbnails finished since the last call into their rows (a
  // row whose thumbnails cannot be had is left without); the number written.
  size_t TakeFinished();
  // Every job's thumbnails written into its row.
  bool Done() const;
  size_t JobCount() const { return jobs_.size(); }

 private:
  struct Finished {
    CLayerItem_Layer* row;
    LayerThumbnails thumbnails;
    bool rendered;
  };
  void Work();
  // The next job not started, or SIZE_MAX when none is left; under lock_.
  size_t NextJob();

  std::vector<Job> jobs_;
  // The record each row shows, read on the GUI thread when the job was made:
  // the threads never look at a row.
  std::vector<const CPSDLayer*> records_;
  std::unordered_map<const CLayerItem_Layer*, size_t> jobOfRow_;
  std::vector<std::thread> threads_;
  mutable std::mutex lock_;
  std::vector<bool> started_;
  std::deque<size_t> urgent_;
  size_t nextInOrder_ = 0;
  std::vector<Finished> finished_;
  size_t written_ = 0;
  std::atomic<bool> stop_{false};
};

}  // namespace tandrel
