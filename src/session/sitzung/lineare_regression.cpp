#include "session/sitzung/lineare_regression.h"

#include <algorithm>
#include <cmath>

namespace kx::session::sitzung {

void tLineareRegression::Add(double x, double y) {
  if (pending_) {
    sum_x_ += pending_->x;
    sum_y_ += pending_->y;
    sum_xx_ += pending_->x * pending_->x;
    sum_xy_ += pending_->x * pending_->y;
    ++n_;
    const double n = static_cast<double>(n_);
    const double denominator = n * sum_xx_ - sum_x_ * sum_x_;
    // Equal x values (or a single point) leave the slope undefined; keep a flat line then.
    if (n_ >= 2 && std::fabs(denominator) > 1e-9 * std::max(1.0, n * sum_xx_)) {
      slope_ = (n * sum_xy_ - sum_x_ * sum_y_) / denominator;
    } else {
      slope_ = 0;
    }
    intercept_ = (sum_y_ - slope_ * sum_x_) / n;
  }
  pending_ = Point{x, y};
}

}  // namespace kx::session::sitzung
