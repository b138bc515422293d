package com.other;

/** An activity that is no MessageMaster at all. */
public class PlainActivity {}
