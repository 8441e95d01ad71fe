#pragma once
// tLineareRegression: a least-squares line y = intercept + slope x through the points added so
// far, here x = bytes of a round trip and y = its milliseconds, so the slope is milliseconds per
// byte and the intercept the line's base latency. It runs one point behind: a point joins the
// sums when the next one arrives. While the points cannot define a line (fewer than two, or all
// with the same x) the slope is 0 and the intercept the mean of y. Not thread-safe.

#include <optional>

namespace kx::session::sitzung {

class tLineareRegression {
 public:
  void Add(double x, double y);

  double slope() const { return slope_; }
  double intercept() const { return intercept_; }
  long count() const { return n_; }

 private:
  struct Point {
    double x;
    double y;
  };
  std::optional<Point> pending_;
  double sum_x_ = 0, sum_y_ = 0, sum_xx_ = 0, sum_xy_ = 0;
  long n_ = 0;
  double slope_ = 0;
  double intercept_ = 0;
};

}  // namespace kx::session::sitzung
