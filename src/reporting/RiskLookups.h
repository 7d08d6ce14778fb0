#pragma once

class Query;

// The lists that the pages of one risk reporting window share (topics, effects, departments).
struct RiskLookups {
    Query* mainChoice; // QRisk_main_choice
    Query* secondChoice; // QRisk_second_choice
    Query* effect; // QRisk_Effect
    Query* department; // QDepartment
};
