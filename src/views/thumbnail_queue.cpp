/*
 * Runs worker threads over a fixed list of row jobs. Start resets all bookkeeping, puts the rows
 * of `first` at the head of the urgent queue and launches the threads. Each Work loop claims the
 * next unstarted job under lock_, renders it outside the lock and appends the result to finished_.
 * The owning thread later calls TakeFinished to copy results into the rows and count them, and
 * Done compares that count with the number of jobs. started_ marks claimed jobs, so a job that
 * sits both in urgent_ and in list order is rendered once.
 */
#include "views/thumbnail_queue.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>
#include <utility>

#include "views/layer_row_thumbnails.h"

namespace tandrel {

void CThumbnailQueue::Start(std::vector<Job> jobs, unsigned threads, const std::vector<const CLayerItem_Layer*>& first) {
  // Joins the threads of any earlier run first, so no old thread still reads jobs_ while it is
  // replaced.
  Stop();
  jobs_ = std::move(jobs);
  records_.clear();
  jobOfRow_.clear();
  for (size_t i = 0; i < jobs_.size(); ++i) {
    records_.push_back(jobs_[i].row->ownRecord);
    jobOfRow_[jobs_[i].row] = i;
  }
  started_.assign(jobs_.size(), false);
  urgent_.clear();
  nextInOrder_ = 0;
  finished_.clear();
  written_ = 0;
  stop_ = false;
  MoveForward(first);
  // No more threads than jobs: with 3 jobs and 8 threads asked, 3 start; with no jobs, none start
  // and Done is already true.
  const size_t count = std::min<size_t>(std::max(threads, 1u), jobs_.size());
  for (size_t i = 0; i < count; ++i) threads_.emplace_back([this] { Work(); });
}

void CThumbnailQueue::Stop() {
  stop_ = true;
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
}

void CThumbnailQueue::MoveForward(const std::vector<const CLayerItem_Layer*>& rows) {
  const std::lock_guard lock(lock_);
  // In reverse, each to the front: the first row asked for comes first.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    const auto found = jobOfRow_.find(*it);
    if (found != jobOfRow_.end() && !started_[found->second]) urgent_.push_front(found->second);
  }
}

size_t CThumbnailQueue::NextJob() {
  while (!urgent_.empty()) {
    const size_t job = urgent_.front();
    urgent_.pop_front();
    if (!started_[job]) return job;
  }
  while (nextInOrder_ < jobs_.size() && started_[nextInOrder_]) ++nextInOrder_;
  return nextInOrder_ < jobs_.size() ? nextInOrder_ : SIZE_MAX;
}

void CThumbnailQueue::Work() {
  // One factory per document: its work buffers are reused from row to row.
  std::array<const CPSDDocument*, 2> documents{};
  std::array<CLayerItemFactory, 2> factories;
  while (!stop_) {
    size_t job = SIZE_MAX;
    {
      const std::lock_guard lock(lock_);
      job = NextJob();
      if (job == SIZE_MAX) return;
      started_[job] = true;
    }
    const CPSDDocument* document = jobs_[job].document;
    // Slot 0 keeps the first document met and any other document uses slot 1, so a pair of
    // documents is prepared once each; a third document replaces slot 1 and prepares it again.
    size_t slot = documents[0] == document || documents[0] == nullptr ? 0 : 1;
    if (documents[slot] != document) {
      documents[slot] = document;
      factories[slot].Prepare(*document);
    }
    Finished result{jobs_[job].row, {}, false};
    try {
      result.rendered = factories[slot].RenderThumbnails(*records_[job], result.thumbnails);
    } catch (const std::bad_alloc&) {
      result.rendered = false;
    }
    const std::lock_guard lock(lock_);
    finished_.push_back(std::move(result));
  }
}

size_t CThumbnailQueue::TakeFinished() {
  std::vector<Finished> taken;
  {
    const std::lock_guard lock(lock_);
    taken.swap(finished_);
  }
  for (Finished& f : taken) {
    if (f.rendered) {
      StoreThumbnails(std::move(f.thumbnails), *f.row);
    } else {
      f.row->layerThumbnail.clear();
      f.row->maskThumbnails.clear();
    }
    f.row->thumbnailsPending = false;
  }
  written_ += taken.size();
  return taken.size();
}

bool CThumbnailQueue::Done() const { return written_ == jobs_.size(); }

}  // namespace tandrel
