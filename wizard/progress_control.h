#pragma once
// The install page's progress bar: a range, a step and a position, as a
// progress control keeps them. Stepping past the top starts again from the
// bottom, as the control does. No I/O: the page shows the position.

class ProgressControl {
 public:
  void SetRange(int low, int high) {
    low_ = low;
    high_ = high > low ? high : low + 1;
    SetPos(pos_);
  }
  void SetStep(int step) { step_ = step; }
  void SetPos(int pos) { pos_ = pos < low_ ? low_ : pos > high_ ? high_ : pos; }
  void StepIt() {
    int next = pos_ + step_;
    pos_ = next > high_ ? low_ : next;
  }
  int Pos() const { return pos_; }
  int High() const { return high_; }

 private:
  int low_ = 0;
  int high_ = 100;
  int step_ = 10;
  int pos_ = 0;
};
