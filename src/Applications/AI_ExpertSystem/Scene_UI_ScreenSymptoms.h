// `Scene_UI_ScreenSymptoms`: the symptom catalogue of the business-data site grouped by
// category; the user marks the symptoms of the selected problem.
#pragma once

#include "src/Applications/AI_ExpertSystem/Scene_UI_ScreenProblemRows.h"

class Scene_UI_ScreenSymptoms : public Scene_UI_ScreenProblemRows {
    MX_CLASS(Scene_UI_ScreenSymptoms, Scene_UI_ScreenProblemRows)
public:
    mx::String listKey() const override { return "Symptoms"; }
    mx::String detailsTitle() const override { return "Symptom:\n"; }
    void refreshFromNetwork() override;

protected:
    void rowAdded(const mx::String& id) override { dropSolutionsCache(); }
    void rowRemoved(const mx::String& id) override { dropSolutionsCache(); }
    void listReply(const mx::String& id, const mx::Variant& table, const mx::String& body,
                   const mx::String& file) override;

private:
    void dropSolutionsCache();
};
