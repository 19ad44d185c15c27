// The GL backend's part of the pass timer: CPU time through the frame's PassTimer, GPU time
// through timestamp queries. Each frame fills one slot of a small ring of queries; a slot is
// read once the driver says its last timestamp is there, so timing never waits for the GPU.
#include "platform/core/log.h"
#include "platform/render/gl_backend.h"

namespace nl::gl {

void GlBackend::init_timing() {
  GLint bits = 0;
  glGetQueryiv(GL_TIMESTAMP, GL_QUERY_COUNTER_BITS, &bits);
  gpu_timing_ = bits > 0;
  if (!gpu_timing_) {
    log::info("no GPU timer on this driver: the pass timer shows CPU time only");
    return;
  }
  for (auto& slot : timing_queries_) glGenQueries(kMaxTimingMarks, slot);
}

void GlBackend::mark(RenderPass p) {
  if (timer_) timer_->mark(p);
  gpu_mark(p);
}

void GlBackend::gpu_mark(RenderPass p) {
  if (!gpu_timing_) return;
  int& n = timing_marks_[timing_slot_];
  if (n >= kMaxTimingMarks) return;  // a frame of many cameras: the rest goes to the last pass
  glQueryCounter(timing_queries_[timing_slot_][n], GL_TIMESTAMP);
  timing_pass_[timing_slot_][n] = p;
  ++n;
}

void GlBackend::collect_gpu_times() {
  if (!gpu_timing_) return;
  // Oldest first, so the newest finished frame is the one kept.
  for (int k = 1; k <= kTimingFrames; ++k) {
    const int s = (timing_slot_ + k) % kTimingFrames;
    const int n = timing_marks_[s];
    if (n == 0) continue;
    GLint ready = 0;
    glGetQueryObjectiv(timing_queries_[s][n - 1], GL_QUERY_RESULT_AVAILABLE, &ready);
    if (!ready) {
      if (s == timing_slot_) timing_marks_[s] = 0;  // too far behind: the slot is needed now
      continue;
    }
    for (double& v : gpu_ms_) v = 0;
    GLuint64 prev = 0;
    for (int i = 0; i < n; ++i) {
      GLuint64 t = 0;
      glGetQueryObjectui64v(timing_queries_[s][i], GL_QUERY_RESULT, &t);
      if (i > 0 && t > prev && timing_pass_[s][i - 1] != RenderPass::count)
        gpu_ms_[static_cast<int>(timing_pass_[s][i - 1])] += static_cast<double>(t - prev) * 1e-6;
      prev = t;
    }
    gpu_have_ = true;
    timing_marks_[s] = 0;
  }
}

void GlBackend::end_timing() {
  if (!gpu_timing_) return;
  gpu_mark(RenderPass::count);
  timing_slot_ = (timing_slot_ + 1) % kTimingFrames;
}

}  // namespace nl::gl
