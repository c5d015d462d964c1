#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include "platform/appkit/update_form.h"
#include "platform/data/view.h"
#include "zorva/module/thread_life.h"
#include "zorva/module/window_frame.h"

namespace zorva_test {

inline constexpr const char* kProcedure = "zorva:PruebaMarco";
inline constexpr const char* kCaption = "Prueba del Marco";
// Its controls: the update controls, two plain securable buttons, a button
// that opens update window 1 for change and shows the answer in ?Respuesta.
inline constexpr const char* kInsert = "?Insert";
inline constexpr const char* kChange = "?Change";
inline constexpr const char* kDelete = "?Delete";
inline constexpr const char* kButton1 = "?Button1";
inline constexpr const char* kButton2 = "?Button2";
inline constexpr const char* kOpen = "?Abrir";
inline constexpr const char* kAnswer = "?Respuesta";
inline constexpr const char* kClose = "?Close";
inline constexpr const char* kOpenForm = "?Formulario";  // opens update window 2 to insert

// A form on the frame over the support types, update window 2.
inline constexpr const char* kFormProcedure = "zorva:PruebaForm";
inline constexpr const char* kFormCaption = "Prueba del Formulario";
inline constexpr const char* kCode = "?TSP:COD_SOPORTE";
inline constexpr const char* kDescription = "?TSP:DESCRIPCION";
inline constexpr const char* kOk = "?OK";
inline constexpr const char* kCancel = "?Cancel";

// The window's views on a thread: two views, closed by the window when it
// closes and once more when the thread ends.
struct TestViews : zorva::ThreadViews {
  TestViews();
  ~TestViews() override;
  void Close() override;

  data::View requests;
  data::View responses;
  static std::atomic<int> closes;     // Close calls, every thread
  static std::atomic<int> destroyed;  // views sets destroyed, every thread
};

// A small window on the frame, as the module's windows are built.
class TestWindow : public zorva::Frame<> {
 public:
  TestWindow();

  // The request update window 1 was opened with; -1 before any.
  static std::atomic<int> update_request;
  // Run inside the window's own opening when set (set it before starting).
  static std::function<void()> during_opening;

 protected:
  appkit::Level OpenWindow() override;
  void CloseWindow() override;
  appkit::Reply TakeAccepted(const rt::Event& event) override;

 private:
  TestViews& views_;
};

class TestForm : public zorva::Frame<appkit::UpdateForm> {
 public:
  TestForm();

  // New records primed, every thread.
  static std::atomic<int> primed;

 protected:
  void PrimeFields() override { ++primed; }
};

void PruebaMarco();
void PruebaForm();

}  // namespace zorva_test
