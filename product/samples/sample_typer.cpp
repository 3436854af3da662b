/*
 * Runs a loop of exercise, typed number and reply: Next draws an exercise and empties the typer,
 * and OnKey checks the number when equal is pressed.
 */
#include "product/samples/sample_typer.h"

#include <string>

using KivUtils::Math::MathKeyType;

void SampleTyper::Start() {
  if (keyboard) Listen(*keyboard, keyboard->MathKeyPressed, &SampleTyper::OnKey);
  if (generator) generator->Configure();
  Next();
}

void SampleTyper::Next() {
  // Without a generator current_ stays empty and OnKey ignores equal.
  if (generator) current_ = generator->GenerateCalc(false);
  if (exercise && current_)
    exercise->text = std::to_string(current_->FirstTerm) + KivUtils::Math::MathOperationSymbol(current_->operation) +
                     std::to_string(current_->SecondTerm) + "=";
  if (typer) typer->Clear();
}

void SampleTyper::OnKey(MathKeyType type, int, engine::SceneObject*) {
  if (reply) reply->text = "";
  if (type != MathKeyType::EQUAL || !typer || !current_) return;
  if (typer->Value() == current_->getResult()) {
    if (reply) reply->text = "Corect!";
    // The delay leaves the praise readable before the exercise changes.
    Invoke([this] { Next(); }, 1.5f);
  } else if (reply) {
    reply->text = "Mai încearcă!";
  }
}
