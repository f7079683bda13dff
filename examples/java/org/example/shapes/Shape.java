package org.example.shapes;

/** Something with an area. */
public interface Shape {
    double area();
}
