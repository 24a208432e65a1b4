// A deadline that ends an operation through its stop token.
#include "appcore/googlesheets/StopAfter.h"

#include <condition_variable>
#include <mutex>
#include <utility>

namespace Tamsel {

StopAfter::StopAfter(std::stop_source target, std::chrono::milliseconds time)
    : timer_([target = std::move(target), time](std::stop_token dropped) mutable {
          std::mutex lock;
          std::condition_variable_any never;
          std::unique_lock guard(lock);
          // Woken early only when the deadline is dropped.
          never.wait_for(guard, dropped, time, [] { return false; });
          if (!dropped.stop_requested()) {
              target.request_stop();
          }
      })
{
}

}
