#pragma once

#include "platform/appkit/update_form.h"

namespace zorva {

// An update form whose new record is primed only once the user may run it:
// the class library primes inside the manager's Init, which the frame runs
// before the access check, and priming draws the table's next number. The
// frame lets the priming through with PrepareRecord, which a form calls where
// its opening prepares the record; the frame calls it after the form's own
// opening when the form did not.
template <class Form>
class DeferredPriming : public Form {
 public:
  using Form::Form;

 protected:
  // Primes the new record now if the manager's Init asked for it; kBenign when
  // there was nothing to prime or it went well.
  appkit::Level PrepareRecord() {
    may_prime_ = true;
    if (!priming_due_) {
      return appkit::Level::kBenign;
    }
    priming_due_ = false;
    return PrimeRecord() == appkit::Level::kBenign ? appkit::Level::kBenign : appkit::Level::kFatal;
  }
  bool RecordPrepared() const { return may_prime_; }

  appkit::Level PrimeRecord() override {
    if (!may_prime_) {
      priming_due_ = true;
      return appkit::Level::kBenign;
    }
    return Form::PrimeRecord();
  }

 private:
  bool may_prime_ = false;
  bool priming_due_ = false;
};

}  // namespace zorva
